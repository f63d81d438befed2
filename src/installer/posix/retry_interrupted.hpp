#pragma once

#include <cerrno>

namespace installer {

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
