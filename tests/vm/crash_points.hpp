#pragma once

#include <cstddef>
#include <vector>

#include "vm/write_log.hpp"

namespace vm_test {

// What a disk may hold after a power cut: every entry up to `base` replayed, then those of
// `extra` (later ones, in their order). `at` is the last entry the disk had completed when the
// power went; the entries after `base` that are not in `extra` never reached it.
struct CrashPoint {
  std::size_t at = 0;
  std::size_t base = 0;
  std::vector<std::size_t> extra;

  bool operator==(const CrashPoint&) const = default;
};

// The power cuts to try from entry `first` of `entries` on, ordered by `base`: one after every
// entry; and at the end of each stretch between two flushes, the ones that lose each of its
// writes that no flush or forced unit access has made safe yet, one write at a time, and all
// of them. The entries before `first` count as on the disk. States that hold the same entries
// are tried once, as the latest cut that leaves them.
std::vector<CrashPoint> CrashPointsFrom(const std::vector<LogEntry>& entries, std::size_t first);

}  // namespace vm_test
