#pragma once

#include <cerrno>
#include <optional>

#include "installer/stops.hpp"

namespace installer {

// What a failed system call was doing: some system errors mean different things for each.
enum class FileOperation {
  kChangeDirectory,
  kOpenFile,
  kRead,
  kWrite,
  kOther,
};

// A failed file operation: the program's error number and the place where it was tested.
struct FileFault {
  int error_number;
  StopPlace place;
};

inline constexpr int kNoSuchDrive = 15;
inline constexpr int kDiskFull = 101;  // also a write of which the disk took fewer bytes

// The program's error number for the system error `system_error` (an errno value).
int ErrorNumberFor(int system_error, FileOperation operation);

// The fault for `system_error` met at `place`; none for 0.
std::optional<FileFault> FaultFromError(int system_error, FileOperation operation, StopPlace place);

// Repeats a system call for as long as a signal interrupts it; returns its last result.
template <typename SystemCall>
auto RetryInterrupted(SystemCall call) {
  auto result = call();
  while (result < 0 && errno == EINTR) {
    result = call();
  }
  return result;
}

}  // namespace installer
