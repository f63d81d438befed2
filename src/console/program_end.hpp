#pragma once

namespace console {

// The program's single way out. The console calls it after the break message (code 255) and when
// the terminal goes away (code 255); it never returns.
class ProgramEnd {
 public:
  virtual ~ProgramEnd() = default;
  [[noreturn]] virtual void EndProgram(int exit_code) = 0;
};

}  // namespace console
