#include "support/pty_session.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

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
  const SessionOptions* options = nullptr;
  gid_t gid = 0;
  int start_report = -1;  // the pipe's end for writing, until the child moves it to kStartReport
};

ChildPlan PlanChild(const SessionOptions& options) {
  ChildPlan plan;
  plan.options = &options;
  plan.argv_storage = options.argv;
  if (plan.argv_storage.empty()) plan.argv_storage = ProgramUnderTest();
  for (std::string& arg : plan.argv_storage) plan.argv.push_back(arg.data());
  plan.argv.push_back(nullptr);
  if (options.run_as_uid) {
    const passwd* entry = getpwuid(*options.run_as_uid);
    plan.gid = entry != nullptr ? entry->pw_gid : static_cast<gid_t>(*options.run_as_uid);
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

[[noreturn]] void RunChild(ChildPlan& plan, int slave) {
  const SessionOptions& options = *plan.options;
  ResetSignals();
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
  if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0) {
    FailChild(plan, "chdir");
  }
  if (options.run_as_uid) {
    if (setgroups(1, &plan.gid) != 0 || setgid(plan.gid) != 0) FailChild(plan, "setgid");
    if (setuid(*options.run_as_uid) != 0) FailChild(plan, "setuid");
  }
  // As from a shell, the program starts with the three standard descriptors alone, whatever the
  // test runner left open: its needs of descriptors are then the same in every run. The start
  // report closes on exec.
  closefrom(kStartReport + 1);
  execv(plan.argv[0], plan.argv.data());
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

void AppendUtf8(char32_t c, std::string& text) {
  const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (c < 0x80) {
    text += byte(c);
  } else if (c < 0x800) {
    text += {byte(0xC0 | (c >> 6)), byte(0x80 | (c & 0x3F))};
  } else if (c < 0x10000) {
    text += {byte(0xE0 | (c >> 12)), byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F))};
  } else {
    text += {byte(0xF0 | (c >> 18)), byte(0x80 | ((c >> 12) & 0x3F)),
             byte(0x80 | ((c >> 6) & 0x3F)), byte(0x80 | (c & 0x3F))};
  }
}

int ColourIndex(const VTermColor& colour, bool is_default) {
  if (is_default) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -2;
}

}  // namespace

struct PtySession::Impl {
  SessionOptions options;
  int master = -1;
  int slave = -1;
  pid_t pid = -1;
  bool reaped = false;
  int exit_code = 0;
  termios start_modes{};
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  std::string output;

  explicit Impl(SessionOptions session_options) : options(std::move(session_options)) {
    try {
      OpenTerminal();
      OpenEmulator();
      StartChild();
    } catch (...) {
      Release();  // no destructor runs after a constructor that throws
      throw;
    }
  }

  ~Impl() { Release(); }

  void Release() {
    if (pid > 0 && !reaped) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
    if (vt != nullptr) vterm_free(vt);
  }

  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void OpenTerminal() {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.columns);
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) ThrowSystemError("openpty");
    SetCloseOnExec(master);
    SetCloseOnExec(slave);
    if (tcgetattr(slave, &start_modes) != 0) ThrowSystemError("tcgetattr");
  }

  void OpenEmulator() {
    vt = vterm_new(options.rows, options.columns);
    if (vt == nullptr) throw std::runtime_error("vterm_new failed");
    vterm_set_utf8(vt, 1);
    // Answers to the program's queries go back to it, as a real terminal's would.
    vterm_output_set_callback(vt, &Impl::AnswerProgram, this);
    screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
  }

  static void AnswerProgram(const char* bytes, size_t length, void* user) {
    static_cast<Impl*>(user)->WriteToMaster(std::string_view(bytes, length));
  }

  // Throws, saying why, when the program cannot be started at all.
  void StartChild() {
    ChildPlan plan = PlanChild(options);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) ThrowSystemError("pipe2");
    plan.start_report = report[1];
    pid = fork();
    if (pid == 0) RunChild(plan, slave);
    close(report[1]);
    if (pid < 0) {
      close(report[0]);
      ThrowSystemError("fork");
    }
    const std::string failure = ReadStartReport(report[0]);
    close(report[0]);
    if (failure.empty()) return;
    waitpid(pid, nullptr, 0);
    reaped = true;
    throw std::runtime_error("cannot start " + plan.argv_storage.front() + ": " + failure);
  }

  void WriteToMaster(std::string_view bytes) {
    while (!bytes.empty() && master >= 0) {
      const ssize_t written = write(master, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) ThrowSystemError("write to the terminal");
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  void Feed(std::string_view bytes) {
    output.append(bytes);
    vterm_input_write(vt, bytes.data(), bytes.size());
  }

  // Waits up to `timeout` for output and takes what is there; false when nothing came.
  bool Pump(std::chrono::milliseconds timeout) {
    if (master < 0) {
      std::this_thread::sleep_for(timeout);
      return false;
    }
    pollfd entry{master, POLLIN, 0};
    const int ready = poll(&entry, 1, static_cast<int>(timeout.count()));
    if (ready < 0 && errno == EINTR) return false;
    if (ready < 0) ThrowSystemError("poll");
    if (ready == 0) return false;
    char buffer[4096];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got > 0) {
      Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
      return true;
    }
    // Nothing will come any more (the terminal side is closed); wait instead of spinning.
    if (got == 0 || errno == EIO) std::this_thread::sleep_for(timeout);
    return false;
  }

  void DrainOutput() {
    while (Pump(std::chrono::milliseconds(0))) {
    }
  }

  bool Reap() {
    if (reaped) return true;
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done < 0) ThrowSystemError("waitpid");
    if (done == 0) return false;
    NoteEnd(status);
    return true;
  }

  void NoteEnd(int status) {
    reaped = true;
    exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Whether the program has stopped since the last look; an end is noted as by Reap.
  bool Stopped() {
    if (reaped) return false;
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (done < 0) ThrowSystemError("waitpid");
    if (done == 0) return false;
    if (WIFSTOPPED(status)) return true;
    NoteEnd(status);
    return false;
  }
};

PtySession::PtySession(SessionOptions options)
    : impl_(std::make_unique<Impl>(std::move(options))) {}

PtySession::~PtySession() = default;

void PtySession::Send(std::string_view bytes) { impl_->WriteToMaster(bytes); }

void PtySession::DrawOnScreen(std::string_view bytes) {
  vterm_input_write(impl_->vt, bytes.data(), bytes.size());
}

void PtySession::HangUp() {
  if (impl_->master < 0) return;
  impl_->DrainOutput();
  close(impl_->master);
  impl_->master = -1;
}

int PtySession::PendingInput() const {
  // In canonical mode the count leaves out an unfinished line, so look with it off for a moment.
  const termios modes = TerminalModes();
  termios uncooked = modes;
  uncooked.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  if (tcsetattr(impl_->slave, TCSANOW, &uncooked) != 0) ThrowSystemError("tcsetattr");
  int queued = 0;
  const int counted = ioctl(impl_->slave, FIONREAD, &queued);
  if (tcsetattr(impl_->slave, TCSANOW, &modes) != 0) ThrowSystemError("tcsetattr");
  if (counted != 0) ThrowSystemError("FIONREAD");
  return queued;
}

bool PtySession::WaitFor(const std::function<bool(const PtySession&)>& done,
                         std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    impl_->DrainOutput();
    if (done(*this)) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= std::chrono::milliseconds(0)) return false;
    impl_->Pump(std::min(left, std::chrono::milliseconds(50)));
  }
}

bool PtySession::WaitForText(int row, int column, std::u32string_view text,
                             std::chrono::milliseconds timeout) {
  const auto column_index = static_cast<std::size_t>(column - 1);
  return WaitFor(
      [&](const PtySession& session) {
        return session.RowText(row).substr(column_index, text.size()) == text;
      },
      timeout);
}

std::optional<int> PtySession::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!impl_->Reap()) {
    if (Clock::now() >= deadline) return std::nullopt;
    impl_->Pump(std::chrono::milliseconds(10));
  }
  impl_->DrainOutput();
  return impl_->exit_code;
}

bool PtySession::WaitForStop(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!impl_->Stopped()) {
    if (impl_->reaped || Clock::now() >= deadline) return false;
    impl_->Pump(std::chrono::milliseconds(10));
  }
  impl_->DrainOutput();
  return true;
}

ScreenCell PtySession::Cell(int column, int row) const {
  VTermScreenCell cell{};
  const VTermPos position{row - 1, column - 1};
  if (vterm_screen_get_cell(impl_->screen, position, &cell) == 0) {
    throw std::out_of_range("no such cell");
  }
  ScreenCell result;
  for (std::uint32_t c : cell.chars) {
    if (c == 0 || c == 0xFFFFFFFFu) break;
    result.text.push_back(static_cast<char32_t>(c));
  }
  result.foreground = ColourIndex(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
  result.background = ColourIndex(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
  result.blink = cell.attrs.blink != 0;
  return result;
}

std::u32string PtySession::RowText(int row) const {
  std::u32string text;
  for (int column = 1; column <= impl_->options.columns; ++column) {
    const ScreenCell cell = Cell(column, row);
    text += cell.text.empty() ? std::u32string(U" ") : cell.text;
  }
  return text;
}

std::string PtySession::ScreenText() const {
  std::string text;
  for (int row = 1; row <= impl_->options.rows; ++row) {
    const std::u32string cells = RowText(row);
    const std::size_t end = cells.find_last_not_of(U' ');
    for (std::size_t i = 0; end != std::u32string::npos && i <= end; ++i) {
      AppendUtf8(cells[i], text);
    }
    text += '\n';
  }
  return text;
}

std::pair<int, int> PtySession::Cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &position);
  return {position.col + 1, position.row + 1};
}

const std::string& PtySession::Output() const { return impl_->output; }

termios PtySession::TerminalModes() const {
  termios modes{};
  if (tcgetattr(impl_->slave, &modes) != 0) ThrowSystemError("tcgetattr");
  return modes;
}

void PtySession::SetTerminalModes(const termios& modes) {
  if (tcsetattr(impl_->slave, TCSANOW, &modes) != 0) ThrowSystemError("tcsetattr");
}

const termios& PtySession::ModesAtStart() const { return impl_->start_modes; }

int PtySession::pid() const { return impl_->pid; }

}  // namespace testing_support
