#include "installer/module_list.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "installer/list_file.hpp"
#include "installer/staged_leftover.hpp"

namespace installer {
namespace {

constexpr char kEndOfFileMark = 26;
constexpr std::size_t kSearchedBytes = 128;  // a mark among these ends the text, whatever follows
constexpr std::size_t kTailBytes = 512;      // the one block read of the list's end
// Any mark that may end the text, and the byte before it, lie within the block: in a longer list
// the mark is never the block's first byte.
static_assert(kTailBytes > kSearchedBytes && kTailBytes > kLongestStagedLeftover + 1);
constexpr std::string_view kLineEnd = "\r\n";
// Long enough for any other install to finish, short enough that an operator waits it out.
constexpr std::chrono::seconds kLockWait{5};

// What the append needs to know of the list, and all it needs to put the list back.
struct ListEnd {
  std::int64_t size = 0;        // the old size
  std::int64_t text_end = 0;    // the mark that ends the text, or the old size
  std::string cut_tail;         // the old bytes from text_end on
  bool needs_line_end = false;  // the text is not empty and its last byte is no line feed
};

// A cut or a flush that fails counts as a failed write: the bytes may not be on the disk.
std::optional<FileFault> WriteFault(int system_error, StopPlace place) {
  return FaultFromError(system_error, FileOperation::kWrite, place);
}

std::optional<FileFault> ReadFault(int system_error, StopPlace place) {
  return FaultFromError(system_error, FileOperation::kRead, place);
}

// Whether the text that ends at `text_end` of `tail` lacks a line end: it is not empty and its
// last byte is no line feed (a lone line feed counts as one).
bool NeedsLineEnd(std::string_view tail, std::size_t text_end) {
  return text_end > 0 && tail[text_end - 1] != '\n';
}

// The text ends at the first mark among the list's last 128 bytes. Failing that, it ends at the
// list's last mark when what follows that mark is exactly the leftover of an append that was
// interrupted before its entry joined the text; else at the end of the list.
std::size_t TextEndIn(std::string_view tail) {
  const std::size_t searched_from = tail.size() - std::min(tail.size(), kSearchedBytes);
  if (const std::size_t mark = tail.find(kEndOfFileMark, searched_from);
      mark != std::string_view::npos) {
    return mark;
  }
  const std::size_t last = tail.rfind(kEndOfFileMark);
  if (last != std::string_view::npos &&
      IsStagedLeftover(tail.substr(last + 1), NeedsLineEnd(tail, last))) {
    return last;
  }
  return tail.size();
}

std::optional<FileFault> ReadListEnd(ListFile& list, ListEnd& end) {
  std::int64_t size = 0;
  if (auto fault =
          FaultFromError(list.Measure(size), FileOperation::kOther, StopPlace::kMeasureList)) {
    return fault;
  }
  const std::int64_t tail_from = std::max<std::int64_t>(0, size - std::int64_t{kTailBytes});
  std::string tail(static_cast<std::size_t>(size - tail_from), '\0');
  if (auto fault = ReadFault(list.ReadAt(tail_from, tail), StopPlace::kReadListTail)) {
    return fault;
  }
  const std::size_t text_end = TextEndIn(tail);
  end.size = tail_from + static_cast<std::int64_t>(tail.size());
  end.text_end = tail_from + static_cast<std::int64_t>(text_end);
  end.cut_tail = tail.substr(text_end);
  end.needs_line_end = NeedsLineEnd(tail, text_end);
  return std::nullopt;
}

// The list's text is what comes before its first mark. These steps keep that text, at every
// moment a kill or a crash may strike, either as it was or followed by the whole entry:
// 1. All of the entry but its first byte lands behind a mark at the text's end, so the text
//    still ends there however much of it has landed.
// 2. Old bytes behind the entry's end are cut off, so nothing old follows the entry once it shows;
//    the mark still ends the text.
// 3. A flush puts all of that on the disk before the byte that makes it part of the text.
// 4. The entry's first byte replaces the mark: a single byte, so the whole entry joins at once.
// 5. A flush puts it on the disk before anyone is told.
// A kill between 1 and 4 leaves the mark and the landed bytes behind the unchanged text. The next
// install takes that mark for the text's end, as it does any mark among the last 128 bytes, when
// exactly such a leftover follows it to the end of the file; so its own entry takes their place
// and is seen. Bytes behind any other mark further back stay, a leftover that a power failure
// left only in part among them, and the entry goes behind them.
std::optional<FileFault> WriteEntry(ListFile& list, const ListEnd& end, const std::string& staged) {
  std::string landing = staged;
  landing[0] = kEndOfFileMark;
  if (auto fault = WriteFault(list.WriteAt(end.text_end, landing), StopPlace::kStageEntry)) {
    return fault;
  }
  const std::int64_t entry_end = end.text_end + static_cast<std::int64_t>(staged.size());
  if (end.size > entry_end) {
    if (auto fault = WriteFault(list.CutAt(entry_end), StopPlace::kCutListTail)) {
      return fault;
    }
  }
  if (auto fault = WriteFault(list.Flush(), StopPlace::kFlushStagedEntry)) {
    return fault;
  }
  if (auto fault =
          WriteFault(list.WriteAt(end.text_end, staged.substr(0, 1)), StopPlace::kCommitEntry)) {
    return fault;
  }
  return WriteFault(list.Flush(), StopPlace::kFlushEntry);
}

// Takes the entry out of the text in one step first (the old tail begins with its mark; without
// a tail, cutting back to the old size does it), then puts back the old bytes. Its own failures
// go unreported: the first fault is the one that counts.
void RestoreList(ListFile& list, const ListEnd& end) {
  if (!end.cut_tail.empty() && list.WriteAt(end.text_end, end.cut_tail) != 0) {
    return;
  }
  if (list.CutAt(end.size) == 0) {
    list.Flush();
  }
}

std::string StagedEntry(std::string_view entry, const ListEnd& end) {
  std::string staged = end.needs_line_end ? std::string(kLineEnd) : std::string();
  staged += entry;
  return staged;
}

}  // namespace

std::string BuildModuleEntry(const InstallerState& state) {
  std::string entry = state.ModuleDir;
  entry += ModuleExe;
  entry += " * ";
  entry += state.HostDir;
  entry += kLineEnd;
  entry += CodedName;
  entry += kLineEnd;
  return entry;
}

std::optional<FileFault> AppendModuleEntry(const std::string& file_name, std::string_view entry) {
  ListFile list;
  if (auto fault =
          FaultFromError(list.Open(file_name), FileOperation::kOpenFile, StopPlace::kOpenList)) {
    return fault;
  }
  // One install at a time: each measures and reads the list only once the one before has closed
  // it. A stop signal during the wait ends the program with the list untouched.
  if (auto fault =
          FaultFromError(list.Lock(kLockWait), FileOperation::kLock, StopPlace::kLockList)) {
    return fault;
  }
  const StopHold hold;
  ListEnd end;
  if (auto fault = ReadListEnd(list, end)) {
    return fault;
  }
  if (auto fault = WriteEntry(list, end, StagedEntry(entry, end))) {
    RestoreList(list, end);
    return fault;
  }
  // A failed close leaves the list open and locked still, so that it can be put back.
  if (auto fault = FaultFromError(list.Close(), FileOperation::kOther, StopPlace::kCloseList)) {
    RestoreList(list, end);
    return fault;
  }
  return std::nullopt;
}

}  // namespace installer
