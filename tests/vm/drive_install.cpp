// Runs one install as an operator types it, in a pseudo-terminal of 80 by 25:
//   drive_install GAME_DIR MODULE_DIR COMMAND...
// COMMAND starts the installer (or a tracer in front of it). The keys are C, the two answers,
// Y and I, each once the screen asks for it; once "INSTALLED" shows, the installer is told to
// stop (SIGTERM), which ends it at once instead of after its pause. Prints how the installer
// ended: "installed, then exit code N", "exit code N" or "killed by signal N" (the last two
// before "INSTALLED"); exit code 0, or 2 when the screen stopped changing before the next step.

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStepWait = std::chrono::seconds(120);  // an emulated machine is slow

std::size_t CountOf(std::string_view text, std::string_view word) {
  std::size_t count = 0;
  for (std::size_t at = text.find(word); at != std::string_view::npos;
       at = text.find(word, at + word.size())) {
    ++count;
  }
  return count;
}

class Session {
 public:
  explicit Session(const std::vector<std::string>& command) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
      std::vector<char*> argv;
      argv.reserve(command.size() + 1);
      for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session() { close(master_); }

  void Type(std::string_view keys) const {
    if (write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
      throw std::runtime_error("typing failed");
    }
  }

  // Reads the screen's bytes until `word` has come `times` times or the program has ended;
  // whether it came.
  bool WaitFor(std::string_view word, std::size_t times) {
    const auto give_up = Clock::now() + kStepWait;
    while (CountOf(output_, word) < times) {
      if (status_) return false;
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(give_up - Clock::now());
      if (left.count() <= 0) throw std::runtime_error("waited in vain for " + std::string(word));
      ReadSome(static_cast<int>(std::min<long long>(left.count(), 100)));
    }
    return true;
  }

  void Stop() const { kill(-pid_, SIGTERM); }

  int WaitForEnd() {
    const auto give_up = Clock::now() + kStepWait;
    while (!status_) {
      if (Clock::now() > give_up) throw std::runtime_error("the installer did not end");
      ReadSome(100);
    }
    return *status_;
  }

 private:
  void ReadSome(int timeout_ms) {
    pollfd ready{master_, POLLIN, 0};
    if (poll(&ready, 1, timeout_ms) > 0) {
      char buffer[4096];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got > 0) output_.append(buffer, static_cast<std::size_t>(got));
    }
    int status = 0;
    if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
  std::optional<int> status_;
};

std::string HowItEnded(int status) {
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "exit code " + std::to_string(WEXITSTATUS(status));
}

std::string Drive(const std::string& game, const std::string& module,
                  const std::vector<std::string>& command) {
  Session session(command);
  const bool typed = session.WaitFor("Quit", 1) && (session.Type("C"), true) &&
                     session.WaitFor("resides", 1) && (session.Type(game + "\r"), true) &&
                     session.WaitFor("resides", 2) && (session.Type(module + "\r"), true) &&
                     session.WaitFor("correct?", 1) && (session.Type("Y"), true) &&
                     session.WaitFor("Quit", 2) && (session.Type("I"), true);
  if (typed && session.WaitFor("INSTALLED", 1)) {
    session.Stop();
    return "installed, then " + HowItEnded(session.WaitForEnd());
  }
  return HowItEnded(session.WaitForEnd());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: drive_install GAME_DIR MODULE_DIR COMMAND...\n";
    return 2;
  }
  try {
    std::cout << Drive(argv[1], argv[2], std::vector<std::string>(argv + 3, argv + argc)) << '\n';
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "drive_install: " << error.what() << '\n';
    return 2;
  }
}
