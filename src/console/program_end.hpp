#pragma once

namespace console {

// The exit code of every end that is no failure of the program's own: the break key, the
// system's demand that the program end, a terminal that went away.
inline constexpr int kInterruptExitCode = 255;

// The program's single way out. The console calls it after the break message (code 255) and when
// the terminal goes away (code 255); it never returns.
class ProgramEnd {
 public:
  virtual ~ProgramEnd() = default;
  [[noreturn]] virtual void EndProgram(int exit_code) = 0;
};

}  // namespace console
