#include "pty_process.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace bench {
namespace {

constexpr unsigned short kColumns = 80;
constexpr unsigned short kRows = 25;

// Every program measured gets the same small environment, so none pays for a larger one.
const std::vector<std::string> kEnvironment = {"TERM=xterm-256color", "LANG=C.UTF-8",
                                               "PATH=/usr/bin:/bin"};

std::vector<char*> PointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

[[noreturn]] void RunChild(int slave, const char* directory, char** argv, char** envp) {
  setsid();
  if (ioctl(slave, TIOCSCTTY, 0) != 0) _exit(126);
  for (int fd = 0; fd <= 2; ++fd) dup2(slave, fd);
  if (slave > 2) close(slave);
  if (chdir(directory) != 0) _exit(126);
  execve(argv[0], argv, envp);
  _exit(127);
}

std::runtime_error SystemError(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

PtyProcess::PtyProcess(const std::vector<std::string>& argv, const std::string& directory) {
  std::vector<std::string> arguments = argv;
  std::vector<std::string> environment = kEnvironment;
  std::vector<char*> argument_pointers = PointersTo(arguments);
  std::vector<char*> environment_pointers = PointersTo(environment);
  winsize size{};
  size.ws_col = kColumns;
  size.ws_row = kRows;
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) throw SystemError("openpty");
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // The child shares this process's resident pages until its exec and its ru_maxrss counts them,
  // so memory freed by earlier runs is handed back first.
  malloc_trim(0);
  started_ = Clock::now();
  pid_ = fork();
  if (pid_ == 0) {
    close(master_);
    RunChild(slave, directory.c_str(), argument_pointers.data(), environment_pointers.data());
  }
  close(slave);
  if (pid_ < 0) throw SystemError("fork");
  if (pipe2(wake_, O_CLOEXEC) != 0) throw SystemError("pipe");
  reader_ = std::thread(&PtyProcess::ReadOutput, this);
}

PtyProcess::~PtyProcess() {
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  StopReading();
  for (const int fd : {master_, wake_[0], wake_[1]}) {
    if (fd >= 0) close(fd);
  }
}

void PtyProcess::StopReading() {
  if (!reader_.joinable()) return;
  const char stop = 0;
  if (write(wake_[1], &stop, 1) != 1) kill(pid_, SIGKILL);
  reader_.join();
}

void PtyProcess::ReadOutput() {
  pollfd watched[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  while (true) {
    if (poll(watched, 2, -1) < 0 && errno == EINTR) continue;
    if (watched[1].revents != 0) return;
    Chunk chunk;
    char buffer[4096];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    chunk.at = Clock::now();
    if (got < 0 && errno == EINTR) continue;
    std::lock_guard<std::mutex> hold(lock_);
    if (got <= 0) {  // EIO: the last holder of the slave side is gone
      ended_ = true;
      arrived_.notify_all();
      return;
    }
    chunk.bytes.assign(buffer, static_cast<std::size_t>(got));
    output_.push_back(std::move(chunk));
    arrived_.notify_all();
  }
}

Clock::time_point PtyProcess::Send(std::string_view bytes) {
  const Clock::time_point at = Clock::now();
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) throw SystemError("write to the terminal");
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return at;
}

ReadOutcome PtyProcess::Read(std::chrono::milliseconds timeout, Chunk& chunk) {
  std::unique_lock<std::mutex> hold(lock_);
  arrived_.wait_for(hold, timeout, [this] { return !output_.empty() || ended_; });
  if (!output_.empty()) {
    chunk = std::move(output_.front());
    output_.pop_front();
    return ReadOutcome::kBytes;
  }
  return ended_ ? ReadOutcome::kEnded : ReadOutcome::kQuiet;
}

void PtyProcess::Signal(int signal_number) { kill(pid_, signal_number); }

ExitReport PtyProcess::Finish(std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  Chunk chunk;
  std::string rest;
  while (Clock::now() < deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const ReadOutcome outcome = Read(left, chunk);
    if (outcome == ReadOutcome::kEnded) {
      ExitReport report = Reap();
      report.rest = std::move(rest);
      return report;
    }
    if (outcome == ReadOutcome::kBytes) rest += chunk.bytes;
  }
  throw std::runtime_error("the program did not end within " + std::to_string(limit.count()) +
                           " ms");
}

ExitReport PtyProcess::Reap() {
  int status = 0;
  rusage usage{};
  if (wait4(pid_, &status, 0, &usage) != pid_) throw SystemError("wait4");
  reaped_ = true;
  ExitReport report;
  report.exited = WIFEXITED(status);
  report.code = report.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  report.max_rss_kib = usage.ru_maxrss;
  return report;
}

}  // namespace bench
