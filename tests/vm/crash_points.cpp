#include "vm/crash_points.hpp"

#include <algorithm>
#include <map>
#include <tuple>

namespace vm_test {
namespace {

// A forced-unit-access write is on the disk once it has completed, flush or no flush.
bool IsSafe(const LogEntry& entry) { return entry.Has(LogEntry::kFua); }

// The state that holds every entry before `first` and, of the entries from `first` to `at`,
// those that `kept` says, written with the longest base it has: entries that change nothing
// count as replayed wherever they stand.
CrashPoint StateOf(const std::vector<LogEntry>& entries, std::size_t first, std::size_t at,
                   const std::vector<bool>& kept) {
  CrashPoint point{at, first - 1, {}};
  std::size_t i = first;
  for (; i <= at && (!entries[i].ChangesDisk() || kept[i - first]); ++i) {
    if (entries[i].ChangesDisk()) point.base = i;
  }
  for (; i <= at; ++i) {
    if (entries[i].ChangesDisk() && kept[i - first]) point.extra.push_back(i);
  }
  return point;
}

// Every state of a cut after entry `at`, when the writes from `unsafe_from` on may be lost: all
// of them kept, each lost alone, and all of them lost.
void AddCutsAt(const std::vector<LogEntry>& entries, std::size_t first, std::size_t at,
               std::size_t unsafe_from, std::vector<CrashPoint>& points) {
  const std::vector<bool> all(at - first + 1, true);
  points.push_back(StateOf(entries, first, at, all));
  std::vector<bool> none_kept = all;
  for (std::size_t i = unsafe_from; i <= at; ++i) {
    if (!entries[i].ChangesDisk() || IsSafe(entries[i])) continue;
    std::vector<bool> one_lost = all;
    one_lost[i - first] = false;
    none_kept[i - first] = false;
    points.push_back(StateOf(entries, first, at, one_lost));
  }
  points.push_back(StateOf(entries, first, at, none_kept));
}

}  // namespace

std::vector<CrashPoint> CrashPointsFrom(const std::vector<LogEntry>& entries, std::size_t first) {
  std::vector<CrashPoint> points;
  if (first == 0 || first > entries.size()) return points;
  points.push_back(CrashPoint{first - 1, first - 1, {}});
  std::size_t unsafe_from = first;
  for (std::size_t at = first; at < entries.size(); ++at) {
    // A flush makes every write before it safe; its own bytes come with it and may be lost.
    if (entries[at].Has(LogEntry::kFlush)) unsafe_from = at;
    const bool stretch_ends = at + 1 == entries.size() || entries[at + 1].Has(LogEntry::kFlush);
    if (stretch_ends) {
      AddCutsAt(entries, first, at, unsafe_from, points);
    } else {
      points.push_back(StateOf(entries, first, at, std::vector<bool>(at - first + 1, true)));
    }
  }
  // Of states that hold the same entries, the one of the latest cut is kept: the later the cut,
  // the more the list must show.
  std::map<std::tuple<std::size_t, std::vector<std::size_t>>, std::size_t> seen;
  std::vector<CrashPoint> unique;
  for (const CrashPoint& point : points) {
    const auto [found, added] = seen.try_emplace({point.base, point.extra}, unique.size());
    if (added) {
      unique.push_back(point);
    } else {
      unique[found->second].at = std::max(unique[found->second].at, point.at);
    }
  }
  std::stable_sort(unique.begin(), unique.end(),
                   [](const CrashPoint& a, const CrashPoint& b) { return a.base < b.base; });
  return unique;
}

}  // namespace vm_test
