#include "installer/module_list.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "console/end_hold.hpp"
#include "installer/entry_read_back.hpp"
#include "installer/list_file.hpp"
#include "installer/module_entry.hpp"
#include "installer/staged_leftover.hpp"

namespace installer {
namespace {

constexpr char kEndOfFileMark = 26;
constexpr std::string_view kMarkAlone(&kEndOfFileMark, 1);
constexpr std::size_t kSearchedBytes = 128;  // a mark among these ends the text, whatever follows
constexpr std::size_t kTailBytes = 512;      // the one block read of the list's end
// Any mark that may end the text, and the byte before it, lie within the block: in a longer list
// the mark is never the block's first byte.
static_assert(kTailBytes > kSearchedBytes && kTailBytes > kLongestStagedLeftover + 1);
// Long enough for any other install to finish, short enough that an operator waits it out.
constexpr std::chrono::seconds kLockWait{5};

// What the append needs to know of the list, and all it needs to put the list back.
struct ListEnd {
  std::int64_t size = 0;        // the old size
  std::int64_t text_end = 0;    // the mark or lost mark that ends the text, or the old size
  std::string old_tail;         // the old bytes from text_end on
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

// A single zero byte at the very end is what a power failure leaves of the mark that an append
// was adding behind the text, when the list's new size reached the disk and the mark did not.
bool EndsInLostMark(std::string_view tail) {
  return !tail.empty() && tail.back() == '\0' &&
         (tail.size() == 1 || tail[tail.size() - 2] != '\0');
}

// The text ends at the first mark among the list's last 128 bytes. Failing that, it ends at the
// list's last mark when what follows that mark is what an append that was interrupted before
// its entry joined the text leaves there, or before a lost mark at the very end; else at the end
// of the list. `tail_from` is the list's offset of the first byte of `tail`.
std::size_t TextEndIn(std::string_view tail, std::int64_t tail_from) {
  const std::size_t searched_from = tail.size() - std::min(tail.size(), kSearchedBytes);
  if (const std::size_t mark = tail.find(kEndOfFileMark, searched_from);
      mark != std::string_view::npos) {
    return mark;
  }
  const std::size_t last = tail.rfind(kEndOfFileMark);
  if (last != std::string_view::npos &&
      IsStagedLeftover(tail.substr(last + 1), tail_from + static_cast<std::int64_t>(last) + 1,
                       NeedsLineEnd(tail, last))) {
    return last;
  }
  return EndsInLostMark(tail) ? tail.size() - 1 : tail.size();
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
  const std::size_t text_end = TextEndIn(tail, tail_from);
  end.size = tail_from + static_cast<std::int64_t>(tail.size());
  end.text_end = tail_from + static_cast<std::int64_t>(text_end);
  end.old_tail = tail.substr(text_end);
  end.needs_line_end = NeedsLineEnd(tail, text_end);
  return std::nullopt;
}

// A mark before the text's end would hide the entry from the game, which reads the list only up
// to its first mark: the list is left as it is. Read block by block, a list of any size takes the
// same memory.
std::optional<FileFault> RefuseMarkInText(ListFile& list, std::int64_t text_end) {
  std::string block;
  for (std::int64_t at = 0; at < text_end; at += static_cast<std::int64_t>(block.size())) {
    // Only a block that grows is filled first: the read overwrites what it holds.
    block.resize(static_cast<std::size_t>(std::min(ListFile::kReadBlockBytes, text_end - at)));
    if (auto fault = ReadFault(list.ReadAt(at, block), StopPlace::kReadListText)) {
      return fault;
    }
    if (block.find(kEndOfFileMark) != std::string::npos) {
      return FileFault{kInvalidData, StopPlace::kMarkInText};
    }
    if (block.empty()) {
      break;  // cut meanwhile by a program that takes no lock
    }
  }
  return std::nullopt;
}

bool HasMarkAtTextEnd(const ListEnd& end) {
  return !end.old_tail.empty() && end.old_tail.front() == kEndOfFileMark;
}

// Leaves the list as its text followed by a mark alone, on the disk: a mark is written where
// there is none, and old bytes behind one are cut off. Cutting before anything new is written
// keeps old bytes from ever standing behind new ones, where no later install could tell them
// from a foreign tail; a mark added behind the text at worst reads as one zero byte after a
// power failure.
std::optional<FileFault> LeaveMarkAlone(ListFile& list, const ListEnd& end) {
  const bool has_mark = HasMarkAtTextEnd(end);
  if (!has_mark) {
    if (auto fault = WriteFault(list.WriteAt(end.text_end, kMarkAlone), StopPlace::kWriteMark)) {
      return fault;
    }
  }
  const bool has_old_bytes_behind = end.size > end.text_end + 1;
  if (has_old_bytes_behind) {
    if (auto fault = WriteFault(list.CutAt(end.text_end + 1), StopPlace::kCutListTail)) {
      return fault;
    }
  }
  if (has_mark && !has_old_bytes_behind) {
    return std::nullopt;
  }
  return WriteFault(list.Flush(), StopPlace::kFlushMark);
}

// The list's text is what comes before its first mark. These steps keep that text, at every
// moment a kill or a power failure may strike, either as it was or followed by the whole entry:
// 1. The text ends in a mark and nothing else, on the disk.
// 2. All of the entry but its first byte is written behind that mark and flushed, so the text
//    still ends at the mark however much of it has landed.
// 3. The entry's first byte replaces the mark: a single byte, so the whole entry joins at once.
// 4. A flush puts it on the disk before anyone is told.
// A kill or a power failure before step 3 leaves the mark and at most one append's bytes behind
// it, the mark never more than one entry from the end. The next install takes that mark for the
// text's end, as it does any mark among the last 128 bytes, when such bytes follow it to the end
// of the file; so its own entry takes their place and is seen.
std::optional<FileFault> WriteEntry(ListFile& list, const ListEnd& end, const std::string& staged) {
  if (auto fault = LeaveMarkAlone(list, end)) {
    return fault;
  }
  if (auto fault = WriteFault(list.WriteAt(end.text_end + 1, std::string_view(staged).substr(1)),
                              StopPlace::kStageEntry)) {
    return fault;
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

// Takes the entry out of the text in one step first, by the old mark in its first byte's place
// or by cutting back to the text's end, then puts back the old bytes; each step reaches the disk
// before the next, so that none of them leaves old bytes behind new ones. Its own failures go
// unreported: the first fault is the one that counts.
void RestoreList(ListFile& list, const ListEnd& end) {
  const bool has_mark = HasMarkAtTextEnd(end);
  const std::int64_t kept = has_mark ? end.text_end + 1 : end.text_end;
  if (has_mark && (list.WriteAt(end.text_end, kMarkAlone) != 0 || list.Flush() != 0)) {
    return;
  }
  if (list.CutAt(kept) != 0 || list.Flush() != 0) {
    return;
  }
  const std::string_view old_bytes = std::string_view(end.old_tail).substr(has_mark ? 1 : 0);
  if (!old_bytes.empty() && list.WriteAt(kept, old_bytes) == 0) {
    list.Flush();
  }
}

std::string StagedEntry(std::string_view entry, const ListEnd& end) {
  std::string staged = end.needs_line_end ? std::string(ListLineEnd) : std::string();
  staged += entry;
  return staged;
}

}  // namespace

std::string BuildModuleEntry(const InstallerState& state) {
  std::string entry;
  for (const EntryPart& part : kEntryParts) {
    switch (part.kind) {
      case EntryPart::Kind::kModuleDir:
        entry += state.ModuleDir;
        break;
      case EntryPart::Kind::kHostDir:
        entry += state.HostDir;
        break;
      case EntryPart::Kind::kText:
        entry += part.text;
        break;
    }
  }
  return entry;
}

std::optional<FileFault> AppendModuleEntry(const std::string& file_name, std::string_view entry) {
  ListFile list;
  if (auto fault = FaultFromError(list.Open(file_name, kLockWait), FileOperation::kOpenFile,
                                  StopPlace::kOpenList)) {
    return fault;
  }
  // One install at a time: each measures and reads the list only once the one before has closed
  // it. A stop signal during the wait ends the program with the list untouched.
  if (auto fault = FaultFromError(list.Lock(), FileOperation::kLock, StopPlace::kLockList)) {
    return fault;
  }
  ListEnd end;
  if (auto fault = ReadListEnd(list, end)) {
    return fault;
  }
  if (auto fault = RefuseMarkInText(list, end.text_end)) {
    return fault;
  }
  // Reading changed nothing, so until here an end from outside may take the program at once, even
  // in the middle of a long list; from the first write on, it waits until the list is closed.
  const console::EndHold hold;
  const std::string staged = StagedEntry(entry, end);
  std::optional<FileFault> failed = WriteEntry(list, end, staged);
  if (!failed) {
    failed = ReadEntryBack(list, file_name, end.text_end, staged);
  }
  if (failed) {
    RestoreList(list, end);
    return failed;
  }
  // A failed close leaves the list open and locked still, so that it can be put back.
  if (auto fault = FaultFromError(list.Close(), FileOperation::kOther, StopPlace::kCloseList)) {
    RestoreList(list, end);
    return fault;
  }
  return std::nullopt;
}

}  // namespace installer
