#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

// A program a test starts and ends by its process id, never by name. Its standard input
// and output are pipes to the test when asked for, else /dev/null; its standard error is the
// test's own, and `keep_fd` (when not -1) stays open in it.
class ChildProcess {
 public:
  struct Options {
    std::vector<std::string> environment;  // NAME=VALUE, added to the test's own
    bool pipes = false;
    int keep_fd = -1;
  };

  ChildProcess(const std::vector<std::string>& command, const Options& options);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Writes `text` to its standard input; false when it no longer reads it (SIGPIPE is the
  // caller's to ignore).
  bool Write(const std::string& text);

  // The next line of its standard output without the line end; nothing when none came in time.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);

  // Its exit status as waitpid gives it, once it has ended within `timeout`.
  std::optional<int> WaitForEnd(std::chrono::milliseconds timeout);

  // SIGTERM, then SIGKILL if it has not ended within `grace`; reaped either way.
  void Stop(std::chrono::milliseconds grace);

 private:
  pid_t pid_ = -1;
  int to_child_ = -1;
  int from_child_ = -1;
  std::string pending_;
  std::optional<int> status_;
};

// Runs `command` to its end: true when it exited with 0 within `timeout` (it is killed otherwise).
bool RunToEnd(const std::vector<std::string>& command, const ChildProcess::Options& options,
              std::chrono::milliseconds timeout);

}  // namespace testing_support
