/*
 * Runs a program on a pseudo-terminal and keeps both its raw output and a libvterm screen of it.
 * Bytes read from the master side are recorded, passed through the far end, and what that shows is
 * fed to the emulator; replies from both go back through the same descriptor. No thread reads in
 * the background: screen and output advance while a Wait call or HangUp runs, so a test waits
 * first and looks afterwards. The child's end is collected once and remembered for later calls.
 */
#include "support/pty_session.hpp"

#include <poll.h>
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

// Encodes one code point as one to four bytes, six bits in each byte after the first: U+2588
// becomes E2 96 88.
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

// Gives -1 for the terminal's default, the palette index for an indexed colour, and -2 for a
// direct RGB value, which therefore equals no index and no default.
int ColourIndex(const VTermColor& colour, bool is_default) {
  if (is_default) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -2;
}

}  // namespace

// Owns the child, both sides of the terminal and the emulator. It must stay at one address,
// because libvterm holds a pointer to it for its callback. The slave side stays open here so that
// modes and pending input can be read even after the program has ended; the end itself is
// therefore learnt from waitpid, not from the output closing.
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
  FarEndAnswers far_end;
  std::string output;

  Impl(SessionOptions session_options, FarEnd far_end_kind)
      : options(std::move(session_options)), far_end(std::move(far_end_kind)) {
    if (options.argv.empty()) options.argv = ProgramUnderTest();
    try {
      // Comes before the launch, so that a failure here leaves no process behind.
      OpenEmulator();
      const LaunchedProgram launched = LaunchOnPty(options);
      master = launched.master;
      slave = launched.slave;
      pid = launched.pid;
      start_modes = launched.start_modes;
    } catch (...) {
      Release();  // no destructor runs after a constructor that throws
      throw;
    }
  }

  ~Impl() { Release(); }

  void Release() {
    // A reaped child's pid may already belong to another process, so it must not be signalled.
    // SIGKILL also ends a stopped program, which keeps the blocking waitpid short.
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

  void OpenEmulator() {
    vt = vterm_new(options.rows, options.columns);
    if (vt == nullptr) throw std::runtime_error("vterm_new failed");
    vterm_set_utf8(vt, 1);
    // Answers to the program's queries go back to it, as a real terminal's would.
    vterm_output_set_callback(vt, &Impl::AnswerProgram, this);
    screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
  }

  // libvterm calls this from within vterm_input_write, so the emulator's replies are sent while
  // its input is still being processed.
  static void AnswerProgram(const char* bytes, size_t length, void* user) {
    static_cast<Impl*>(user)->WriteToMaster(std::string_view(bytes, length));
  }

  void WriteToMaster(std::string_view bytes) {
    // A write may take part of the bytes, so the rest is sent in further rounds. After HangUp the
    // bytes are dropped silently.
    while (!bytes.empty() && master >= 0) {
      const ssize_t written = write(master, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) ThrowSystemError("write to the terminal");
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  void Feed(std::string_view bytes) {
    // Recorded before the far end sees the bytes, so Output() holds what the program really sent,
    // whatever reaches the screen.
    output.append(bytes);
    const Heard heard = far_end.Hear(bytes);
    vterm_input_write(vt, heard.shown.data(), heard.shown.size());
    // Sent last: the emulator's own replies to these bytes have already gone out during the call
    // above.
    WriteToMaster(heard.answers);
  }

  // Waits up to `timeout` for output and takes what is there; false when nothing came.
  bool Pump(std::chrono::milliseconds timeout) {
    // After a hang-up the sleep keeps the callers' waiting loops from spinning until their
    // deadline.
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
    // One call takes at most 4096 bytes; a longer burst needs several, which is why DrainOutput
    // loops.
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
    // A second waitpid for a collected child would fail with ECHILD and throw.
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
    // An exit with 3 gives 3; death by SIGKILL, signal 9, gives 137.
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
    // The system hands out an end status once, so it has to be kept here or a later WaitForExit
    // could not get it.
    NoteEnd(status);
    return false;
  }
};

PtySession::PtySession(SessionOptions options, FarEnd far_end)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(far_end))) {}

PtySession::~PtySession() = default;

void PtySession::Send(std::string_view bytes) { impl_->WriteToMaster(bytes); }

// Goes straight to the emulator: the bytes are neither recorded in Output() nor heard by the far
// end.
void PtySession::DrawOnScreen(std::string_view bytes) {
  vterm_input_write(impl_->vt, bytes.data(), bytes.size());
}

void PtySession::HangUp() {
  if (impl_->master < 0) return;
  // Output still queued in the terminal would be lost with the close.
  impl_->DrainOutput();
  close(impl_->master);
  impl_->master = -1;
}

int PtySession::PendingInput() const {
  // In canonical mode the count leaves out an unfinished line, so look with it off for a moment.
  const termios modes = TerminalModes();
  termios uncooked = modes;
  uncooked.c_lflag &= ~static_cast<tcflag_t>(ICANON);
  // TCSANOW leaves the queued input alone, whereas TCSAFLUSH would discard the very bytes to be
  // counted.
  if (tcsetattr(impl_->slave, TCSANOW, &uncooked) != 0) ThrowSystemError("tcsetattr");
  int queued = 0;
  const int counted = ioctl(impl_->slave, FIONREAD, &queued);
  // The modes are put back before the count's result is examined, so a failed FIONREAD does not
  // leave the program's terminal in the changed mode.
  if (tcsetattr(impl_->slave, TCSANOW, &modes) != 0) ThrowSystemError("tcsetattr");
  if (counted != 0) ThrowSystemError("FIONREAD");
  return queued;
}

bool PtySession::WaitFor(const std::function<bool(const PtySession&)>& done,
                         std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    impl_->DrainOutput();
    // Tested before the deadline, so even a timeout of 0 gets one look at the drained screen.
    if (done(*this)) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left <= std::chrono::milliseconds(0)) return false;
    // Waits in slices of at most 50 ms, so that a condition that does not depend on output, such
    // as a change of terminal modes, is noticed too.
    impl_->Pump(std::min(left, std::chrono::milliseconds(50)));
  }
}

bool PtySession::WaitForText(int row, int column, std::u32string_view text,
                             std::chrono::milliseconds timeout) {
  // Columns count from 1 and string positions from 0. Text that would run past the right edge
  // cannot match, because substr cuts it short.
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
    // Reading goes on during the wait, since a program that fills the terminal's buffer would
    // block in its write and not reach its exit.
    impl_->Pump(std::chrono::milliseconds(10));
  }
  // The program may have written its last bytes just before it ended; they are taken now so that
  // the screen and Output() are complete.
  impl_->DrainOutput();
  return impl_->exit_code;
}

bool PtySession::WaitForStop(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!impl_->Stopped()) {
    // An end instead of a stop gives false at once; its exit code remains available through
    // WaitForExit.
    if (impl_->reaped || Clock::now() >= deadline) return false;
    impl_->Pump(std::chrono::milliseconds(10));
  }
  impl_->DrainOutput();
  return true;
}

ScreenCell PtySession::Cell(int column, int row) const {
  VTermScreenCell cell{};
  // libvterm takes the row first and counts from 0: column 5, row 3 becomes {2, 4}.
  const VTermPos position{row - 1, column - 1};
  if (vterm_screen_get_cell(impl_->screen, position, &cell) == 0) {
    throw std::out_of_range("no such cell");
  }
  ScreenCell result;
  for (std::uint32_t c : cell.chars) {
    // A zero ends the cell's characters, and all ones marks the right half of a wide character;
    // both can leave the text empty.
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
    // An empty cell becomes a blank to keep positions in line with columns. A cell with combining
    // characters adds more than one, which shifts the positions after it.
    text += cell.text.empty() ? std::u32string(U" ") : cell.text;
  }
  return text;
}

std::string PtySession::ScreenText() const {
  std::string text;
  for (int row = 1; row <= impl_->options.rows; ++row) {
    const std::u32string cells = RowText(row);
    // Trailing blanks are dropped; a row of blanks gives npos and so adds just its line end.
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
  // Returned as column, then row, both from 1, the reverse of libvterm's order.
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
