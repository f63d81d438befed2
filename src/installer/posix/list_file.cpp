#include "installer/list_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "installer/lock_wait.hpp"
#include "installer/posix/retry_interrupted.hpp"

namespace installer {
namespace {

int Descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

int ErrorOf(int result) { return result == 0 ? 0 : errno; }

// An open-file-description lock: it is the POSIX record lock that lockf, fcntl users, NFS
// servers, Samba and Wine's LockFileEx all see, so the Windows build of this program and the game
// run under Wine or from a share are held off too. Like flock, and unlike a classic fcntl lock,
// it belongs to this open file and not to the process, so no other descriptor of the same file
// can release it.
int TryRecordLock(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;  // l_start 0 and l_len 0: the whole file, however it grows
  return ErrorOf(RetryInterrupted([&] { return fcntl(fd, F_OFD_SETLK, &whole); }));
}

// flock locks are a kind of their own on local file systems, which scripts that serialise their
// changes with flock(1) take; an install holds both kinds.
int TryFileLock(int fd) {
  return ErrorOf(RetryInterrupted([&] { return flock(fd, LOCK_EX | LOCK_NB); }));
}

// Always the record lock first, then the other: two installers that each hold one of them never
// wait for each other.
int TryBothLocks(int fd, bool& has_record_lock) {
  if (!has_record_lock) {
    if (const int error = TryRecordLock(fd); error != 0) {
      return error;
    }
    has_record_lock = true;
  }
  return TryFileLock(fd);
}

bool IsRegularFile(const struct stat& status) { return S_ISREG(status.st_mode); }

// What was opened is a regular file still, which reads and writes without waiting anyway.
int CheckOpened(int fd) {
  struct stat status {};
  if (RetryInterrupted([&] { return fstat(fd, &status); }) != 0) {
    return errno;
  }
  if (!IsRegularFile(status)) {
    return EACCES;
  }
  return ErrorOf(fcntl(fd, F_SETFL, 0));
}

bool IsHeldByAnother(int error) { return error == EAGAIN || error == EACCES; }

// A lease that another program holds on the file (an NFS server's delegation, Samba's oplock, or
// any lease-holding reader) refuses a non-blocking open for writing; the refusal starts the
// break of the lease, after which the open succeeds.
bool IsRefusedByALease(int error) { return error == EAGAIN; }

int TryOpen(const std::string& name, int& fd) {
  fd = RetryInterrupted(
      [&] { return open(name.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
  return fd < 0 ? errno : 0;
}

}  // namespace

const std::int64_t ListFile::kReadBlockBytes = std::int64_t{64} * 1024;

// A name that is no regular file is refused before it is opened, since opening some devices
// acts on them (a tape rewinds, a modem line is raised); the open itself neither waits for a
// pipe's other end nor takes a terminal as the program's own, and what was opened is checked
// again, in case the name changed meanwhile. The duplicate shares the open file, its offset and
// its lock; the lock lasts until both are closed.
int ListFile::Open(const std::string& name, std::chrono::milliseconds wait) {
  wait_until_ = std::chrono::steady_clock::now() + wait;
  struct stat status {};
  if (RetryInterrupted([&] { return stat(name.c_str(), &status); }) != 0) {
    return errno;
  }
  if (!IsRegularFile(status)) {
    return EACCES;
  }
  int fd = -1;
  if (const int error = WaitForLock(
          wait_until_, [&] { return TryOpen(name, fd); }, IsRefusedByALease);
      error != 0) {
    return error;
  }
  int error = CheckOpened(fd);
  const int spare = error == 0 ? fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1;
  if (error == 0 && spare < 0) {
    error = errno;
  }
  if (error != 0) {
    close(fd);
    return error;
  }
  handle_ = fd;
  spare_ = spare;
  return 0;
}

int ListFile::Lock() {
  bool has_record_lock = false;
  return WaitForLock(
      wait_until_, [&] { return TryBothLocks(Descriptor(handle_), has_record_lock); },
      IsHeldByAnother);
}

int ListFile::Measure(std::int64_t& size) {
  struct stat status {};
  if (RetryInterrupted([&] { return fstat(Descriptor(handle_), &status); }) != 0) {
    return errno;
  }
  size = status.st_size;
  return 0;
}

int ListFile::ReadAt(std::int64_t offset, std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = RetryInterrupted([&] {
      return pread(Descriptor(handle_), bytes.data() + done, bytes.size() - done,
                   static_cast<off_t>(offset) + static_cast<off_t>(done));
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

// The kernel's page cache serves every descriptor of the file alike; and closing a descriptor of
// its own would let go of the process's record lock on the list.
int ListFile::ReadBack(const std::string& /*name*/, std::int64_t offset, std::string& bytes) {
  return ReadAt(offset, bytes);
}

int ListFile::WriteAt(std::int64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = RetryInterrupted([&] {
      return pwrite(Descriptor(handle_), bytes.data(), bytes.size(), static_cast<off_t>(offset));
    });
    if (put < 0) {
      return errno;
    }
    if (put == 0) {
      return ENOSPC;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
    offset += put;
  }
  return 0;
}

int ListFile::CutAt(std::int64_t size) {
  return ErrorOf(
      RetryInterrupted([&] { return ftruncate(Descriptor(handle_), static_cast<off_t>(size)); }));
}

int ListFile::Flush() {
  return ErrorOf(RetryInterrupted([&] { return fsync(Descriptor(handle_)); }));
}

// Never repeated: a descriptor is released even when close reports an error, and an interrupted
// close counts as done, since the append flushes what it wrote before it closes.
int ListFile::Release(std::intptr_t handle) {
  return close(Descriptor(handle)) != 0 && errno != EINTR ? errno : 0;
}

}  // namespace installer
