/*
 * Launches a program on a pseudo-terminal and passes its output through a queue: a reading thread
 * stamps each block and pushes it, and Read takes the blocks out in order. lock_ guards the queue
 * and the ended flag, and arrived_ wakes a Read that waits. The reading thread also sends the far
 * end's answers, through the same Send the caller uses. Finish drains what is left and then reaps
 * the child. The destructor kills a child not yet reaped and stops the thread before it closes the
 * descriptors that thread polls.
 */
#include "pty_process.hpp"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "support/pty_launch.hpp"

namespace bench {
namespace {

// Every program measured gets the same small environment, so none pays for a larger one.
const std::vector<std::string> kEnvironment = {"TERM=xterm-256color", "LANG=C.UTF-8",
                                               "PATH=/usr/bin:/bin"};

std::runtime_error SystemError(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

PtyProcess::PtyProcess(const std::vector<std::string>& argv, const std::string& directory,
                       const testing_support::FarEnd& far_end)
    : far_end_(far_end) {
  testing_support::SessionOptions options;
  options.argv = argv;
  options.working_directory = directory;
  options.environment = kEnvironment;
  // The child shares this process's resident pages until its exec and its ru_maxrss counts them,
  // so memory freed by earlier runs is handed back first.
  malloc_trim(0);
  const testing_support::LaunchedProgram launched = testing_support::LaunchOnPty(options);
  master_ = launched.master;
  pid_ = launched.pid;
  started_ = launched.forked;
  close(launched.slave);  // its last holder is then the program, whose end reads as EIO
  if (pipe2(wake_, O_CLOEXEC) != 0) throw SystemError("pipe");
  // Started last, because the thread uses master_, wake_ and far_end_ at once. reader_ is also the
  // last member declared, so the lock and the queue exist before it.
  reader_ = std::thread(&PtyProcess::ReadOutput, this);
}

PtyProcess::~PtyProcess() {
  // Once wait4 has reaped the child its pid may belong to another process, so reaped_ keeps the
  // signal from going there.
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
  // A thread that returned at the terminal's end is still joinable; the byte then just stays in
  // the pipe.
  if (!reader_.joinable()) return;
  const char stop = 0;
  if (write(wake_[1], &stop, 1) != 1) kill(pid_, SIGKILL);
  reader_.join();
}

void PtyProcess::ReadOutput() {
  pollfd watched[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
  while (true) {
    if (poll(watched, 2, -1) < 0 && errno == EINTR) continue;
    // Looked at before the terminal, so a request to stop wins even while output keeps coming.
    if (watched[1].revents != 0) return;
    Chunk chunk;
    char buffer[4096];
    const ssize_t got = read(master_, buffer, sizeof buffer);
    // Stamped before the answers are written and the lock is taken, so neither adds to the
    // recorded time.
    chunk.at = Clock::now();
    if (got < 0 && errno == EINTR) continue;
    if (got > 0) AnswerQuestions(std::string_view(buffer, static_cast<std::size_t>(got)));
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

// A program that is gone takes no answers; nothing is left to measure then.
void PtyProcess::AnswerQuestions(std::string_view output) {
  const std::string answers = far_end_.Hear(output).answers;
  try {
    if (!answers.empty()) Send(answers);
  } catch (const std::runtime_error&) {
  }
}

Clock::time_point PtyProcess::Send(std::string_view bytes) {
  const Clock::time_point at = Clock::now();
  // One write may take only part of the bytes: if 3 of 8 are accepted, the next pass sends the
  // other 5.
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
  // Queued output goes out first even when the end is already known, so kEnded means that the
  // queue is empty.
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
    // Each Read gets only the time still left, so the limit covers the whole drain and not each
    // chunk.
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
  // The terminal can close shortly before the process exits, so this waits for the exit itself.
  // wait4 gives the usage of this one child with its status.
  if (wait4(pid_, &status, 0, &usage) != pid_) throw SystemError("wait4");
  reaped_ = true;
  ExitReport report;
  report.exited = WIFEXITED(status);
  report.code = report.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  report.max_rss_kib = usage.ru_maxrss;
  return report;
}

}  // namespace bench
