/*
 * Starts a program with fork and execv, exchanges text with it over two pipes when asked, and ends
 * it by its process id. The constructor forks; ExecChild sets up descriptors and environment in
 * the child, while the test keeps the opposite pipe ends for Write and ReadLine. WaitForEnd alone
 * reaps the child, and Stop, the destructor and RunToEnd go through it. The status it stores keeps
 * a later Stop from signalling an id that the system may have given to another process.
 */
#include "support/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <thread>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollStep = std::chrono::milliseconds(10);
constexpr auto kEndAfterInput = std::chrono::seconds(5);

// Runs in the forked child: only calls that are safe there, then the program. A test killed
// before it could stop its children takes them along: the X server, the wine server, DOSBox, the
// console reader.
[[noreturn]] void ExecChild(const std::vector<std::string>& command,
                            const ChildProcess::Options& options, int input, int output) {
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  const int null = open("/dev/null", O_RDWR);
  dup2(input >= 0 ? input : null, STDIN_FILENO);
  dup2(output >= 0 ? output : null, STDOUT_FILENO);
  // The copies made by dup2 stay open across the exec even when their source has O_CLOEXEC, so the
  // originals can be closed here with the test's other files.
  for (int fd = STDERR_FILENO + 1; fd < 1024; ++fd) {
    if (fd != options.keep_fd) close(fd);
  }
  for (const std::string& setting : options.environment) {
    putenv(const_cast<char*>(setting.c_str()));  // the child's own copy, kept until the exec
  }
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  for (const std::string& argument : command) {
    arguments.push_back(const_cast<char*>(argument.c_str()));
  }
  arguments.push_back(nullptr);
  // execv does not search PATH, so the first word must be a path. If it fails, the child ends with
  // 127, which RunToEnd turns into false.
  execv(arguments[0], arguments.data());
  _exit(127);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& command, const Options& options) {
  std::array<int, 2> input{-1, -1};
  std::array<int, 2> output{-1, -1};
  if (options.pipes &&
      (pipe2(input.data(), O_CLOEXEC) != 0 || pipe2(output.data(), O_CLOEXEC) != 0)) {
    // pid_ stays -1, so Started is false, and WaitForEnd and Stop return at once.
    return;
  }
  pid_ = fork();
  if (pid_ == 0) ExecChild(command, options, input[0], output[1]);
  if (options.pipes) {
    // The child's ends must be closed here: while the test held the output's write end itself,
    // read would never report the end of the output.
    close(input[0]);
    close(output[1]);
    to_child_ = input[1];
    from_child_ = output[0];
  }
}

// A child that reads the test's pipe ends by itself when the pipe closes; one that does not is told
// to end at once.
ChildProcess::~ChildProcess() {
  const bool piped = to_child_ >= 0;
  if (to_child_ >= 0) close(to_child_);
  if (from_child_ >= 0) close(from_child_);
  if (piped && WaitForEnd(kEndAfterInput)) return;
  Stop(kEndAfterInput);
}

bool ChildProcess::Write(const std::string& text) {
  if (to_child_ < 0) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = write(to_child_, text.data() + done, text.size() - done);
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Lines already buffered are served before the deadline is looked at. After a read of "a\r\nb"
    // this returns "a" and leaves "b" in pending_, where it waits for its line end, even across a
    // call that times out.
    if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (from_child_ < 0 || left.count() <= 0) return std::nullopt;
    pollfd ready{from_child_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    std::array<char, 4096> chunk{};
    const ssize_t got = read(from_child_, chunk.data(), chunk.size());
    if (got <= 0) return std::nullopt;
    pending_.append(chunk.data(), static_cast<std::size_t>(got));
  }
}

std::optional<int> ChildProcess::WaitForEnd(std::chrono::milliseconds timeout) {
  if (status_ || pid_ <= 0) return status_;
  const auto deadline = Clock::now() + timeout;
  // The status is asked for at least once, so a timeout of zero still reaps a child that has
  // already ended.
  do {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      return status_;
    }
    std::this_thread::sleep_for(kPollStep);
  } while (Clock::now() < deadline);
  return std::nullopt;
}

void ChildProcess::Stop(std::chrono::milliseconds grace) {
  if (pid_ <= 0 || status_) return;
  kill(pid_, SIGTERM);
  if (WaitForEnd(grace)) return;
  kill(pid_, SIGKILL);
  WaitForEnd(std::chrono::milliseconds(5000));
}

bool RunToEnd(const std::vector<std::string>& command, const ChildProcess::Options& options,
              std::chrono::milliseconds timeout) {
  // On a timeout the destructor stops the child before this returns.
  ChildProcess child(command, options);
  const std::optional<int> status = child.WaitForEnd(timeout);
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

}  // namespace testing_support
