#pragma once

#include <optional>

#include "installer/stop_place.hpp"

namespace installer {

// What a failed system call was doing: some system errors mean different things for each.
enum class FileOperation {
  kChangeDirectory,
  kOpenFile,
  kLock,
  kRead,
  kWrite,
  kOther,
};

// A failed file operation: the program's error number and the place where it was tested.
struct FileFault {
  int error_number;
  StopPlace place;
};

inline constexpr int kInvalidData = 13;  // a mark in the list's text, before its end
inline constexpr int kNoSuchDrive = 15;
inline constexpr int kDiskFull = 101;      // also a write of which the disk took fewer bytes
inline constexpr int kLockViolation = 33;  // the list stayed locked by another for the whole wait

// The program's error number for the system error `system_error`, the platform's own error code.
// One table per platform.
int ErrorNumberFor(int system_error, FileOperation operation);

// The fault for `system_error` met at `place`; none for 0.
std::optional<FileFault> FaultFromError(int system_error, FileOperation operation, StopPlace place);

}  // namespace installer
