#include "installer/module_list.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace installer {
namespace {

constexpr char kEndOfFileMark = 26;
constexpr off_t kSearchedBytes = 128;
constexpr std::string_view kLineEnd = "\r\n";

// SIGTERM, SIGHUP and SIGINT wait while the list is being changed and take effect once it is
// closed, so none of them can end the program between two steps of the append.
class SignalHold {
 public:
  SignalHold() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    sigaddset(&held, SIGINT);
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalHold() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t previous_;
};

// What the append needs to know of the list, and all it needs to put the list back.
struct ListEnd {
  off_t size = 0;               // the old size
  off_t text_end = 0;           // the first mark among the last bytes, or the old size
  std::string cut_tail;         // the old bytes from text_end on (at most 128)
  bool needs_line_end = false;  // the text is not empty and its last byte is no line feed
};

int OpenList(const std::string& file_name) {
  return RetryInterrupted([&] { return open(file_name.c_str(), O_RDWR | O_CLOEXEC); });
}

// The file steps below give 0 or the system error (an errno value) of the call that failed.

// Fills `bytes` from `offset` on; at the end of the file it keeps what it got.
int ReadAt(int fd, std::string& bytes, off_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = RetryInterrupted([&] {
      return pread(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    });
    if (got < 0) {
      return errno;
    }
    if (got == 0) {
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return 0;
}

// A write the disk takes only in part is retried with the rest; taking nothing means it is full.
int WriteAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t put =
        RetryInterrupted([&] { return pwrite(fd, bytes.data(), bytes.size(), offset); });
    if (put < 0) {
      return errno;
    }
    if (put == 0) {
      return ENOSPC;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
    offset += static_cast<off_t>(put);
  }
  return 0;
}

int CutAt(int fd, off_t size) {
  return RetryInterrupted([&] { return ftruncate(fd, size); }) == 0 ? 0 : errno;
}

int Flush(int fd) {
  return RetryInterrupted([&] { return fsync(fd); }) == 0 ? 0 : errno;
}

// A cut or a flush that fails counts as a failed write: the bytes may not be on the disk.
std::optional<FileFault> WriteFault(int system_error, StopPlace place) {
  return FaultFromError(system_error, FileOperation::kWrite, place);
}

std::optional<FileFault> ReadFault(int system_error, StopPlace place) {
  return FaultFromError(system_error, FileOperation::kRead, place);
}

// The text's last byte decides whether it ends with a line end; a lone line feed counts as one.
// When the mark is the first of the searched bytes, that byte lies just before them and is read
// on its own, so no more than one byte beyond the searched ones is ever read.
std::optional<FileFault> FindLineEnd(int fd, const std::string& searched, ListEnd& end) {
  if (end.text_end == 0) {
    return std::nullopt;
  }
  const std::size_t text_in_searched = searched.size() - end.cut_tail.size();
  std::string last(1, '\0');
  if (text_in_searched > 0) {
    last[0] = searched[text_in_searched - 1];
  } else if (auto fault =
                 ReadFault(ReadAt(fd, last, end.text_end - 1), StopPlace::kReadLastTextByte)) {
    return fault;
  }
  end.needs_line_end = last != "\n";
  return std::nullopt;
}

std::optional<FileFault> ReadListEnd(int fd, ListEnd& end) {
  struct stat status {};
  if (RetryInterrupted([&] { return fstat(fd, &status); }) != 0) {
    return FaultFromError(errno, FileOperation::kOther, StopPlace::kMeasureList);
  }
  const off_t searched_from = std::max<off_t>(0, status.st_size - kSearchedBytes);
  std::string searched(static_cast<std::size_t>(status.st_size - searched_from), '\0');
  if (auto fault = ReadFault(ReadAt(fd, searched, searched_from), StopPlace::kReadListTail)) {
    return fault;
  }
  const std::size_t mark = std::min(searched.find(kEndOfFileMark), searched.size());
  end.size = searched_from + static_cast<off_t>(searched.size());
  end.text_end = searched_from + static_cast<off_t>(mark);
  end.cut_tail = searched.substr(mark);
  return FindLineEnd(fd, searched, end);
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
// A crash between 1 and 4 leaves the mark and the landed bytes behind the unchanged text; where
// they pass 127 bytes, that mark lies before the bytes a later install searches, and the later
// entry then goes behind them, out of the text. No order of writes in place avoids that: until
// the one byte that joins the entry to the text, all the rest must already lie behind a mark.
std::optional<FileFault> WriteEntry(int fd, const ListEnd& end, const std::string& staged) {
  std::string landing = staged;
  landing[0] = kEndOfFileMark;
  if (auto fault = WriteFault(WriteAt(fd, landing, end.text_end), StopPlace::kStageEntry)) {
    return fault;
  }
  const off_t entry_end = end.text_end + static_cast<off_t>(staged.size());
  if (end.size > entry_end) {
    if (auto fault = WriteFault(CutAt(fd, entry_end), StopPlace::kCutListTail)) {
      return fault;
    }
  }
  if (auto fault = WriteFault(Flush(fd), StopPlace::kFlushStagedEntry)) {
    return fault;
  }
  if (auto fault =
          WriteFault(WriteAt(fd, staged.substr(0, 1), end.text_end), StopPlace::kCommitEntry)) {
    return fault;
  }
  return WriteFault(Flush(fd), StopPlace::kFlushEntry);
}

// Takes the entry out of the text in one step first (the old tail begins with its mark; without
// a tail, cutting back to the old size does it), then puts back the old bytes. Its own failures
// go unreported: the first fault is the one that counts.
void RestoreList(int fd, const ListEnd& end) {
  if (!end.cut_tail.empty() && WriteAt(fd, end.cut_tail, end.text_end) != 0) {
    return;
  }
  if (CutAt(fd, end.size) == 0) {
    Flush(fd);
  }
}

// The descriptor is gone once close returns, failed or not, so the list is opened again to put
// it back.
void RestoreClosedList(const std::string& file_name, const ListEnd& end) {
  const int fd = OpenList(file_name);
  if (fd >= 0) {
    RestoreList(fd, end);
    close(fd);
  }
}

// Never repeated: the descriptor is released even when close reports an error. An interrupted
// close loses nothing, since the entry is on the disk already.
std::optional<FileFault> CloseList(int fd) {
  if (close(fd) != 0 && errno != EINTR) {
    return FaultFromError(errno, FileOperation::kOther, StopPlace::kCloseList);
  }
  return std::nullopt;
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
  const SignalHold hold;
  const int fd = OpenList(file_name);
  if (fd < 0) {
    return FaultFromError(errno, FileOperation::kOpenFile, StopPlace::kOpenList);
  }
  ListEnd end;
  if (auto fault = ReadListEnd(fd, end)) {
    close(fd);
    return fault;
  }
  if (auto fault = WriteEntry(fd, end, StagedEntry(entry, end))) {
    RestoreList(fd, end);
    close(fd);
    return fault;
  }
  if (auto fault = CloseList(fd)) {
    RestoreClosedList(file_name, end);
    return fault;
  }
  return std::nullopt;
}

}  // namespace installer
