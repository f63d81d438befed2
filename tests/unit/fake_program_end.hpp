#pragma once

#include <optional>
#include <utility>

#include "console/program_end.hpp"

namespace console_test {

// Thrown by FakeProgramEnd so that a test sees the program end, and with which
// code.
struct ProgramEnded {
  int exit_code;
};

class FakeProgramEnd : public console::ProgramEnd {
 public:
  [[noreturn]] void EndProgram(int exit_code) override { throw ProgramEnded{exit_code}; }
};

// The exit code with which `action` ended the program, or nothing when it
// returned.
template <typename Action>
std::optional<int> ExitCodeOf(Action&& action) {
  try {
    std::forward<Action>(action)();
  } catch (const ProgramEnded& ended) {
    return ended.exit_code;
  }
  return std::nullopt;
}

}  // namespace console_test
