#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace installer {

// The few file calls the append makes on the list, over the platform's own. Each gives 0 or the
// platform's own error code for the failure, as its system calls report it; ErrorNumberFor turns
// that code into the program's number. Offsets and sizes count bytes from the file's start.
// A call that a signal interrupts is repeated.
class ListFile {
 public:
  ListFile() = default;
  ~ListFile();  // releases a file still open and ignores how that went
  ListFile(const ListFile&) = delete;
  ListFile& operator=(const ListFile&) = delete;

  // Opens the existing file `name` for reading and writing; never creates one. Takes a second
  // descriptor or handle of the same open file as well, for a Close that fails. Anything but a
  // regular file (a device, a pipe, a socket) is refused with the platform's code for access
  // denied, with nothing read from it or written to it; opening it neither waits nor makes it
  // the program's terminal. Starts the wait of at most `wait` that the open and the lock share:
  // where another program's hold on the file (a lease) refuses the open until it lets go, the
  // open is tried again until then; still refused at the end, it gives the code that
  // ErrorNumberFor(code, FileOperation::kOpenFile) turns into kLockViolation.
  int Open(const std::string& name, std::chrono::milliseconds wait);

  // Takes an exclusive lock on the whole file that other installers and cooperating tools see,
  // of every kind they take, and keeps it until Close. While someone else holds it, waits without
  // spinning for what is left of the wait that Open started; still held after that, gives the
  // code that ErrorNumberFor(code, FileOperation::kLock) turns into kLockViolation.
  int Lock();

  int Measure(std::int64_t& size);

  // How much of the list one read through it takes at a time: each platform's own, as large as
  // its memory allows, since each read is a system call. Each defines it with a constant, which
  // the check below takes for a dynamic initialisation when it meets only this declaration.
  static const std::int64_t kReadBlockBytes;  // NOLINT(bugprone-dynamic-static-initializers)

  // Fills `bytes` from `offset` on; at the end of the file it keeps what it got (it shrinks).
  int ReadAt(std::int64_t offset, std::string& bytes);

  // Writes all of `bytes` from `offset` on: a part taken is followed by the rest, and a write of
  // which the disk takes nothing gives the platform's code for a full disk.
  int WriteAt(std::int64_t offset, std::string_view bytes);

  // Fills `bytes` from `offset` on with what a program that opened `name`, this same file, now
  // would read: past any cache of writes that the platform keeps for this open file alone, which
  // may have taken them, reported success and lost them on the way to the disk. Where the
  // system's cache serves every open of the file alike, that is what ReadAt reads.
  int ReadBack(const std::string& name, std::int64_t offset, std::string& bytes);

  int CutAt(std::int64_t size);  // the file ends at `size` afterwards
  int Flush();                   // what was written is on the disk when it returns

  // Closes the file, which releases its lock. When the close fails, the file stays open and locked
  // through the second descriptor or handle, so that the caller can still put back what it wrote;
  // the destructor releases it then.
  int Close();

 private:
  static constexpr std::intptr_t kNoHandle = -1;

  // The platform's close of one descriptor or handle, which is released even when it fails:
  // 0 or the platform's code for what went wrong.
  static int Release(std::intptr_t handle);

  std::chrono::steady_clock::time_point wait_until_{};  // the end of the open's and lock's wait
  std::intptr_t handle_ = kNoHandle;                    // the platform's descriptor or handle
  std::intptr_t spare_ = kNoHandle;                     // a second one of the same open file
  bool locked_ = false;  // the system holds the lock that Lock took (DOS without SHARE has none)
};

}  // namespace installer
