#pragma once

#include <windows.h>

#include <system_error>

namespace console {

// The failure of the system call `call`, in the system's own words for its last error.
[[noreturn]] inline void ThrowLastError(const char* call) {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), call);
}

}  // namespace console
