#include "console/posix/tty_port.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "console/posix/job_control.hpp"
#include "console/posix/terminal_guard.hpp"
#include "console/posix/waking_byte.hpp"

namespace console {
namespace {

using Clock = std::chrono::steady_clock;

constexpr cc_t kBreakCharacter = 0x1C;  // Ctrl-\ (FS)
constexpr std::size_t kReadChunk = 1024;

// Where the SIGINT handler reaches the open port.
std::atomic<BreakFlag*> g_break_flag{nullptr};

// The flag is set before the byte is written, so a Read that returns because of the byte finds the
// flag already set.
void NoteBreak(int) {
  if (BreakFlag* flag = g_break_flag.load(); flag != nullptr) flag->Set();
  WakeWaitingRead();
}

[[noreturn]] void ThrowSystemError(int error, const char* what) {
  throw std::system_error(error, std::generic_category(), what);
}

// The flags that raw mode decides; every other flag stays as found.
constexpr tcflag_t kInputFlags =
    IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | INPCK | PARMRK | IUCLC;
// With OPOST off, the terminal no longer turns a line feed into carriage return plus line feed;
// whoever writes must send both.
constexpr tcflag_t kOutputFlags = OPOST;
constexpr tcflag_t kLocalOffFlags = ECHO | ECHOE | ECHOK | ECHONL | ICANON | IEXTEN | XCASE;
// The break key stays a signal; its queue of keys and output stays too, for the console to judge.
constexpr tcflag_t kLocalOnFlags = ISIG | NOFLSH;
constexpr tcflag_t kControlFlags = CSIZE | PARENB;
constexpr std::array<int, 5> kControlCharacters{VMIN, VTIME, VINTR, VQUIT, VSUSP};

termios RawModes(termios modes) {
  modes.c_iflag &= ~kInputFlags;
  modes.c_oflag &= ~kOutputFlags;
  modes.c_lflag &= ~kLocalOffFlags;
  modes.c_lflag |= kLocalOnFlags;
  // CSIZE is a field of several bits, so it is cleared before CS8 is set in it.
  modes.c_cflag &= ~kControlFlags;
  modes.c_cflag |= CS8;
  // VMIN 1 with VTIME 0 lets a read return as soon as one byte is there, with no wait for more.
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  modes.c_cc[VINTR] = kBreakCharacter;
  // ISIG stays on for the break key, so the quit and suspend characters have to be disabled one by
  // one, or their keys would still send signals.
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  modes.c_cc[VSUSP] = _POSIX_VDISABLE;
#ifdef VDSUSP
  modes.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
  return modes;
}

// tcsetattr succeeds when any part of the change was made, so the result is read back.
bool HasModes(const termios& actual, const termios& wanted) {
  // Only the masked flags and the listed control characters count; a difference in any other
  // setting is not a failure.
  for (int index : kControlCharacters) {
    const auto i = static_cast<std::size_t>(index);
    if (actual.c_cc[i] != wanted.c_cc[i]) return false;
  }
  constexpr tcflag_t kLocalFlags = kLocalOffFlags | kLocalOnFlags;
  return (actual.c_iflag & kInputFlags) == (wanted.c_iflag & kInputFlags) &&
         (actual.c_oflag & kOutputFlags) == (wanted.c_oflag & kOutputFlags) &&
         (actual.c_lflag & kLocalFlags) == (wanted.c_lflag & kLocalFlags) &&
         (actual.c_cflag & kControlFlags) == (wanted.c_cflag & kControlFlags);
}

// For poll, -1 waits without limit and 0 only looks. The rest is rounded up: 0.4 ms left gives 1,
// where cutting it to 0 would end the wait before the deadline.
int PollTimeout(const std::optional<Clock::time_point>& deadline) {
  if (!deadline) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Needs a non-blocking descriptor: on an empty pipe read then fails and ends the loop. Several
// signals that piled up bytes become one wake-up.
void DrainPipe(int fd) {
  std::array<char, 64> sink{};
  while (read(fd, sink.data(), sink.size()) > 0) {
  }
}

}  // namespace

TerminalOpening OpenControllingTerminal() {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  // Braced values are evaluated left to right, so errno is stored before strerror runs.
  if (fd < 0) return {-1, errno, std::strerror(errno)};
  return {fd, 0, {}};
}

TtyPort::TtyPort(int input_fd, int output_fd, BreakFlag& break_flag)
    : input_fd_(input_fd), output_fd_(output_fd), break_flag_(break_flag) {}

TtyPort::~TtyPort() { Close(); }

void TtyPort::Open() {
  if (open_) return;
  if (tcgetattr(input_fd_, &saved_modes_) != 0) ThrowSystemError(errno, "tcgetattr");
  WatchBreakKey();
  try {
    EnterRawMode();
    FollowJobControl();
  } catch (...) {
    LeaveRawMode();
    UnwatchBreakKey();
    throw;
  }
  open_ = true;
}

void TtyPort::WatchBreakKey() {
  std::array<int, 2> wake{};
  if (pipe2(wake.data(), O_CLOEXEC | O_NONBLOCK) != 0) ThrowSystemError(errno, "pipe2");
  wake_read_fd_ = wake[0];
  wake_write_fd_ = wake[1];
  g_break_flag.store(&break_flag_);
  SetWakeFd(wake_write_fd_);
  struct sigaction action {};
  action.sa_handler = NoteBreak;
  // Whatever the key interrupts goes on; only a waiting Read is woken, through the pipe.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  try {
    break_signal_.Take({kBreakSignal}, action);
  } catch (...) {
    UnwatchBreakKey();  // a Take that throws has taken nothing
    throw;
  }
}

void TtyPort::EnterRawMode() {
  const termios raw = RawModes(saved_modes_);
  // The guard learns the modes before they are applied, so a fatal signal between the two steps
  // can already restore the saved ones.
  GuardTerminalModes(input_fd_, saved_modes_, raw);
  termios actual{};
  int error = 0;
  if (tcsetattr(input_fd_, TCSANOW, &raw) != 0 || tcgetattr(input_fd_, &actual) != 0) {
    error = errno;
  } else if (!HasModes(actual, raw)) {
    // Both calls succeeded, so errno tells nothing; a change made only in part is reported as
    // EINVAL.
    error = EINVAL;
  }
  if (error != 0) ThrowSystemError(error, "tcsetattr");
}

// The order matters: once the modes are released, RestoreTerminalModes does nothing.
void TtyPort::LeaveRawMode() noexcept {
  RestoreTerminalModes();
  ReleaseTerminalModes();
}

// The read end doubles as the mark that the key is watched. The handler goes before the pipe is
// closed, so it cannot write to a closed or reused descriptor.
void TtyPort::UnwatchBreakKey() noexcept {
  if (wake_read_fd_ < 0) return;
  break_signal_.GiveBack();
  SetWakeFd(-1);
  g_break_flag.store(nullptr);
  close(wake_read_fd_);
  close(wake_write_fd_);
  wake_read_fd_ = wake_write_fd_ = -1;
}

void TtyPort::Close() {
  if (!open_) return;
  open_ = false;
  // A continue from here on must not make the keys raw again.
  LeaveJobControl();
  // Output already written stays; keys typed ahead stay for whatever reads the terminal next.
  LeaveRawMode();
  UnwatchBreakKey();
}

// One write may take only part: if 3 bytes of "hello" go out, "lo" is left for the next round.
// EINTR tries again, EAGAIN waits without limit for room, and any other result without progress
// returns false.
bool TtyPort::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(output_fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      pollfd entry{output_fd_, POLLOUT, 0};
      if (poll(&entry, 1, -1) < 0 && errno != EINTR) return false;
    } else if (!(written < 0 && errno == EINTR)) {
      return false;
    }
  }
  return true;
}

ReadResult TtyPort::Read(std::optional<std::chrono::milliseconds> timeout) {
  std::optional<Clock::time_point> deadline;
  // The deadline is fixed once, so rounds that bring nothing do not lengthen the wait: of 100 ms
  // with 30 gone, the next poll gets 70.
  if (timeout) deadline = Clock::now() + *timeout;
  for (;;) {
    switch (WaitForInput(PollTimeout(deadline))) {
      case Wake::kInput:
        if (ReadResult result = ReadAvailable(); result.status != ReadStatus::kTimeout) {
          return result;
        }
        break;
      case Wake::kSignal:
        // Drained before the state is looked at: a signal in between leaves a new byte, which
        // wakes the next Read.
        if (wake_read_fd_ >= 0) DrainPipe(wake_read_fd_);
        return {TakeScreenLost() ? ReadStatus::kResumed : ReadStatus::kInterrupted, {}};
      case Wake::kTimeout:
        return {ReadStatus::kTimeout, {}};
      case Wake::kGone:
        return {ReadStatus::kClosed, {}};
    }
  }
}

// A signal that interrupts the wait counts as a wake-up, like a byte in the pipe; a hang-up or an
// error with nothing left to read means the terminal is gone.
TtyPort::Wake TtyPort::WaitForInput(int timeout_ms) {
  // poll passes over a negative descriptor, so a port without a wake pipe needs no special case.
  std::array<pollfd, 2> entries{{{input_fd_, POLLIN, 0}, {wake_read_fd_, POLLIN, 0}}};
  const int ready = poll(entries.data(), entries.size(), timeout_ms);
  if (ready < 0) return errno == EINTR ? Wake::kSignal : Wake::kGone;
  // Checked before the keys, so steady typing cannot hold up a break; the keys stay for the next
  // Read.
  if ((entries[1].revents & POLLIN) != 0) return Wake::kSignal;
  if (ready == 0) return Wake::kTimeout;
  return (entries[0].revents & POLLIN) != 0 ? Wake::kInput : Wake::kGone;
}

// kTimeout here means "nothing yet, poll again".
ReadResult TtyPort::ReadAvailable() {
  std::string bytes(kReadChunk, '\0');
  const ssize_t got = read(input_fd_, bytes.data(), bytes.size());
  if (got > 0) {
    bytes.resize(static_cast<std::size_t>(got));
    return {ReadStatus::kBytes, std::move(bytes)};
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return {ReadStatus::kTimeout, {}};
  // A read of 0 bytes is the end of file and counts as closed, like a real error.
  return {ReadStatus::kClosed, {}};
}

void TtyPort::DiscardInput() {
  // Not a terminal (a pipe in a test): what is buffered is read away below instead.
  (void)tcflush(input_fd_, TCIFLUSH);
  std::array<char, kReadChunk> sink{};
  for (;;) {
    pollfd entry{input_fd_, POLLIN, 0};
    // The timeout of 0 only looks; without this check, read could block once the input is empty.
    if (poll(&entry, 1, 0) <= 0 || (entry.revents & POLLIN) == 0) return;
    if (read(input_fd_, sink.data(), sink.size()) <= 0) return;
  }
}

// The wait is the operator's time to read what was written; on a slow line the bytes are still on
// their way when write returns, so it starts once they have left.
void TtyPort::Sleep(std::chrono::milliseconds duration) {
  if (duration.count() <= 0) return;
  while (tcdrain(output_fd_) != 0 && errno == EINTR) {
  }
  timespec deadline{};
  if (clock_gettime(CLOCK_MONOTONIC, &deadline) != 0) return;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
  deadline.tv_sec += static_cast<time_t>(seconds.count());
  deadline.tv_nsec += static_cast<long>((duration - seconds).count()) * 1'000'000L;
  if (deadline.tv_nsec >= 1'000'000'000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1'000'000'000L;
  }
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

// Each dimension keeps the default of ScreenSize when the query fails or reports 0 for it.
ScreenSize TtyPort::Size() {
  winsize size{};
  ScreenSize result;
  if (ioctl(output_fd_, TIOCGWINSZ, &size) != 0) return result;
  if (size.ws_col != 0) result.columns = size.ws_col;
  if (size.ws_row != 0) result.rows = size.ws_row;
  return result;
}

}  // namespace console
