#include "vm/crash_lists.hpp"

#include <algorithm>
#include <array>

#include "support/file_bytes.hpp"

namespace vm_test {
namespace {

using testing_support::EndedText;
using testing_support::ExpectedEntry;
using testing_support::kOldList;

constexpr char kMark = 26;
// What the disks' unused blocks hold before the file system is made on them, so that a block
// shown before its bytes were written is told from a lost byte.
constexpr char kOldDiskByte = 'A';
constexpr std::size_t kBlockBytes = 4096;
constexpr std::size_t kSectorBytes = 512;

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

// Long enough that a long entry's bytes fall into two sectors.
const std::string kLongerList = Repeated(kOldList, 11);
const std::string kLongModuleDir = "D:\\" + std::string(123, 'm');  // as long as an answer can be
const std::string kShortModuleDir = "D:\\SHORT";
const std::string kNextModuleDir = "D:\\ADDON";
const std::string kKilledModuleDir = "D:\\" + std::string(60, 'n');

std::string TextOf(std::string_view bytes) {
  return std::string(bytes.substr(0, bytes.find(kMark)));
}

std::string LineEndFor(const std::string& text) {
  return text.empty() || text.back() == '\n' ? "" : "\r\n";
}

// The entry is long, so that its bytes fall into two sectors, but behind a mark with bytes
// behind it, where it is shorter than those bytes, so that the install must cut some of them.
// One list's entry falls into a block that the list did not have, and one list ends where a
// block does, so that the mark itself falls into a new one. The leftover's expectation lives here
// alone: a mark that an interrupted install left in front of the rest of its entry ends the
// text, and the install cuts it and what follows.
const std::array<ListKind, 6> kListKinds{{
    {"ended", kLongerList, kLongModuleDir},
    {"unended", kLongerList + "C:\\OLD", kLongModuleDir},
    {"marked", kLongerList + kMark + std::string(100, 'j'), kShortModuleDir},
    {"leftover", kLongerList + kMark + ExpectedEntry(kKilledModuleDir, "C:\\VURN").substr(1),
     kLongModuleDir},
    {"into-block", EndedText(4000), kLongModuleDir},
    {"block", EndedText(kBlockBytes), kLongModuleDir},
}};

bool IsOldDiskData(const std::string& shown, const std::string& text) {
  return text.size() % kBlockBytes == 0 && shown.size() > text.size() && shown.starts_with(text) &&
         std::all_of(shown.begin() + static_cast<std::ptrdiff_t>(text.size()), shown.end(),
                     [](char c) { return c == kOldDiskByte; });
}

// Behind the text's mark, the start of the entry without its whole program line, then zero bytes
// to a sector's end, then whatever the disk held there: what a file system that may show a new
// block's old data (FAT a cluster at a time, which may be one sector) leaves of an entry whose
// later sectors did not reach the disk. Nothing in those bytes shows them to be the installer's,
// so the next install may stop with 13 and leave the list as it is; where the bytes behind the
// zeros happen to have the shape of the rest of an entry, it takes them for its own and cuts them.
bool HoldsUnprovenLeftover(FileSystemTraits traits, std::string_view state, const std::string& text,
                           const std::string& entry) {
  const std::size_t mark = state.find(kMark);
  if (!traits.shows_old_disk_data || mark == std::string_view::npos || !state.starts_with(text) ||
      mark > text.size() + 2) {
    return false;
  }
  const std::string_view rest = std::string_view(entry).substr(1);
  std::size_t at = mark + 1;
  std::size_t taken = 0;
  while (at < state.size() && taken < rest.size() && state[at] == rest[taken] &&
         rest[taken] != '\n') {
    ++at;
    ++taken;
  }
  while (at < state.size() && state[at] == '\0') ++at;
  return at % kSectorBytes == 0 && at < state.size();
}

}  // namespace

std::span<const ListKind> ListKinds() { return kListKinds; }

const ListKind* FindListKind(std::string_view name) {
  const auto found = std::find_if(kListKinds.begin(), kListKinds.end(),
                                  [name](const ListKind& kind) { return kind.name == name; });
  return found == kListKinds.end() ? nullptr : &*found;
}

std::string CutInstallsEntry(const ListKind& kind) {
  return ExpectedEntry(kind.cut_module_dir, kGameDir);
}
std::string NextInstallsEntry() { return ExpectedEntry(kNextModuleDir, kGameDir); }
std::string NextInstallsModuleDir() { return kNextModuleDir; }

std::string JudgeState(const ListKind& kind, FileSystemTraits traits, std::string_view state,
                       bool after_installed) {
  const std::string before = TextOf(kind.list);
  const std::string after = before + LineEndFor(before) + CutInstallsEntry(kind);
  const std::string shown = TextOf(state);
  if (shown == after) return "the old text and the whole entry";
  if (after_installed) return "bad: the entry is not whole after \"INSTALLED\"";
  if (HoldsUnprovenLeftover(traits, state, before, CutInstallsEntry(kind))) {
    return "the old text, and behind its mark bytes that may not show themselves the entry's";
  }
  if (shown == before) return "the old text";
  if (shown == before + '\0') return "the old text and a zero byte";
  if (traits.shows_old_disk_data && IsOldDiskData(shown, before)) {
    return "the old text and old disk data";
  }
  if (shown.starts_with(before))
    return "bad: the old text followed by bytes that are not the whole entry";
  return "bad: the text before the end changed";
}

std::string ExpectedAfterNextInstall(const ListKind& kind, FileSystemTraits traits,
                                     std::string_view state) {
  const std::string before = TextOf(kind.list);
  const std::string after = before + LineEndFor(before) + CutInstallsEntry(kind);
  const std::string shown = TextOf(state);
  if (shown == after) return after + NextInstallsEntry();
  if (traits.shows_old_disk_data && IsOldDiskData(shown, before)) {
    return shown + "\r\n" + NextInstallsEntry();
  }
  return before + LineEndFor(before) + NextInstallsEntry();
}

bool MayRefuseNextInstall(const ListKind& kind, FileSystemTraits traits, std::string_view state) {
  return HoldsUnprovenLeftover(traits, state, TextOf(kind.list), CutInstallsEntry(kind));
}

}  // namespace vm_test
