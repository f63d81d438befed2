#include "support/pty_launch.hpp"

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace testing_support {
namespace {

[[noreturn]] void ThrowSystemError(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

void SetCloseOnExec(int fd) {
  if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) ThrowSystemError("fcntl FD_CLOEXEC");
}

// The descriptor through which the child tells why it could not start the program; it closes on
// exec, so the parent reads nothing when the start succeeded.
constexpr int kStartReport = STDERR_FILENO + 1;

// Everything the child needs, prepared before fork: after it only async-signal-safe calls run.
struct ChildPlan {
  std::vector<std::string> argv_storage;
  std::vector<char*> argv;
  std::vector<std::string> environment_storage;
  std::vector<char*> environment;  // empty: this process's own
  const SessionOptions* options = nullptr;
  int start_report = -1;  // the pipe's end for writing, until the child moves it to kStartReport
};

std::vector<char*> PointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

ChildPlan PlanChild(const SessionOptions& options) {
  ChildPlan plan;
  plan.options = &options;
  plan.argv_storage = options.argv;
  plan.argv = PointersTo(plan.argv_storage);
  if (options.environment) {
    plan.environment_storage = *options.environment;
    plan.environment = PointersTo(plan.environment_storage);
  }
  return plan;
}

void WriteText(int fd, const char* text) { (void)!write(fd, text, strlen(text)); }

// Tells the parent, and the terminal, which step failed and why, and ends the child.
[[noreturn]] void FailChild(const ChildPlan& plan, const char* step) {
  const char* reason = strerror(errno);
  WriteText(STDERR_FILENO, "pty session child: ");
  for (const int fd : {STDERR_FILENO, plan.start_report}) {
    WriteText(fd, step);
    WriteText(fd, ": ");
    WriteText(fd, reason);
  }
  WriteText(STDERR_FILENO, "\r\n");
  _exit(127);
}

void RedirectFrom(const ChildPlan& plan, const std::string& path, int target, int flags) {
  if (path.empty()) return;
  const int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (fd < 0 || dup2(fd, target) < 0) FailChild(plan, path.c_str());
}

// Puts the report's descriptor just above the standard ones, so that closing all the others
// keeps it until the exec.
void KeepStartReport(ChildPlan& plan) {
  if (plan.start_report != kStartReport &&
      dup3(plan.start_report, kStartReport, O_CLOEXEC) != kStartReport) {
    FailChild(plan, "dup3");
  }
  plan.start_report = kStartReport;
}

void ResetSignals() {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGTSTP, SIGTTOU, SIGTTIN}) {
    signal(sig, SIG_DFL);
  }
}

// The child's own session, on the terminal, with its standard descriptors there or in files.
void TakeTerminal(ChildPlan& plan, int slave) {
  const SessionOptions& options = *plan.options;
  if (setsid() < 0) FailChild(plan, "setsid");
  if (options.controlling_terminal && ioctl(slave, TIOCSCTTY, 0) != 0) {
    FailChild(plan, "TIOCSCTTY");
  }
  for (int fd = 0; fd <= 2; ++fd) {
    if (dup2(slave, fd) < 0) FailChild(plan, "dup2");
  }
  KeepStartReport(plan);
  RedirectFrom(plan, options.stdin_path, STDIN_FILENO, O_RDONLY);
  RedirectFrom(plan, options.stdout_path, STDOUT_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
  RedirectFrom(plan, options.stderr_path, STDERR_FILENO, O_WRONLY | O_CREAT | O_TRUNC);
}

void DropToUser(const ChildPlan& plan) {
  const std::optional<RunAs>& run_as = plan.options->run_as;
  if (!run_as) return;
  const gid_t gid = run_as->gid;
  if (setgroups(1, &gid) != 0 || setgid(gid) != 0) FailChild(plan, "setgid");
  if (setuid(run_as->uid) != 0) FailChild(plan, "setuid");
}

[[noreturn]] void RunChild(ChildPlan& plan, int slave) {
  const SessionOptions& options = *plan.options;
  ResetSignals();
  TakeTerminal(plan, slave);
  if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0) {
    FailChild(plan, "chdir");
  }
  DropToUser(plan);
  // As from a shell, the program starts with the three standard descriptors alone, whatever the
  // test runner left open: its needs of descriptors are then the same in every run. The start
  // report closes on exec.
  closefrom(kStartReport + 1);
  if (plan.environment.empty()) {
    execv(plan.argv[0], plan.argv.data());
  } else {
    execve(plan.argv[0], plan.argv.data(), plan.environment.data());
  }
  FailChild(plan, "exec");
}

// What the child wrote before it ended without starting the program; empty once it started.
std::string ReadStartReport(int fd) {
  std::string report;
  char buffer[512];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return report;
    report.append(buffer, static_cast<std::size_t>(got));
  }
}

// The terminal's two sides, closed on exec, and its modes before anyone changed them.
void OpenTerminal(const SessionOptions& options, LaunchedProgram& launched) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  if (openpty(&launched.master, &launched.slave, nullptr, nullptr, &size) != 0) {
    ThrowSystemError("openpty");
  }
  SetCloseOnExec(launched.master);
  SetCloseOnExec(launched.slave);
  if (tcgetattr(launched.slave, &launched.start_modes) != 0) ThrowSystemError("tcgetattr");
}

void CloseTerminal(LaunchedProgram& launched) {
  for (int* fd : {&launched.master, &launched.slave}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

// The child's start, and what it said if it could not exec the program.
void StartChild(const SessionOptions& options, LaunchedProgram& launched) {
  ChildPlan plan = PlanChild(options);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) ThrowSystemError("pipe2");
  plan.start_report = report[1];
  launched.forked = std::chrono::steady_clock::now();
  launched.pid = fork();
  if (launched.pid == 0) RunChild(plan, launched.slave);
  close(report[1]);
  if (launched.pid < 0) {
    close(report[0]);
    ThrowSystemError("fork");
  }
  const std::string failure = ReadStartReport(report[0]);
  close(report[0]);
  if (failure.empty()) return;
  waitpid(launched.pid, nullptr, 0);
  throw std::runtime_error("cannot start " + plan.argv_storage.front() + ": " + failure);
}

}  // namespace

LaunchedProgram LaunchOnPty(const SessionOptions& options) {
  LaunchedProgram launched;
  try {
    OpenTerminal(options, launched);
    StartChild(options, launched);
  } catch (...) {
    CloseTerminal(launched);
    throw;
  }
  return launched;
}

}  // namespace testing_support
