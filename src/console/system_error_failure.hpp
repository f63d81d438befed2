#pragma once

#include <system_error>

#include "console/platform_port.hpp"

namespace console {

// The failure of a port whose system calls report by std::system_error. What stands for a
// terminal and is none (a file, a pipe) refuses the terminal's own calls; anything else, a lack
// of open files or memory among it, is no fault of the terminal's.
inline PortFailure PortFailureOf(const std::system_error& error) {
  return PortFailure{error.code() == std::errc::inappropriate_io_control_operation, error.what()};
}

}  // namespace console
