#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A user and a group to run a program as.
struct RunAs {
  unsigned uid;
  unsigned gid;
};

// How a program is started on a pseudo-terminal, for the tests and the benchmark alike.
struct SessionOptions {
  std::vector<std::string> argv;  // empty: the session's program under test
  std::string working_directory;  // empty: this process's own
  std::optional<RunAs> run_as;    // drop to this user and group before exec
  int columns = 80;
  int rows = 25;
  std::string stdin_path;            // non-empty: standard input comes from this file
  std::string stdout_path;           // non-empty: standard output goes to this file (truncated)
  std::string stderr_path;           // non-empty: standard error goes to this file (truncated)
  bool controlling_terminal = true;  // false: the pty is fd 0 to 2 but not the controlling tty
  std::optional<std::vector<std::string>> environment;  // none: this process's own
};

// A program started on the terminal side of a new pseudo-terminal.
struct LaunchedProgram {
  int master = -1;  // this process's side, closed on exec
  int slave = -1;   // the terminal side, still open here: its last close ends the output (EIO)
  pid_t pid = -1;
  termios start_modes{};                         // the terminal's modes before the program ran
  std::chrono::steady_clock::time_point forked;  // just before the fork
};

// Opens a pseudo-terminal of the size the options give and starts `options.argv` on it, as its
// session leader with the terminal as its controlling one (unless the options say otherwise), its
// three standard descriptors on the terminal or the files named, and no other descriptor open.
// Throws std::system_error for a call that failed here, and std::runtime_error saying which step
// failed and why ("cannot start PROGRAM: exec: ...") when the child could not start the program;
// nothing stays open or running then.
LaunchedProgram LaunchOnPty(const SessionOptions& options);

}  // namespace testing_support
