#include "console/platform.hpp"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "console/posix/ansi_port.hpp"
#include "console/posix/end_signals.hpp"
#include "console/posix/pen_reset.hpp"
#include "console/posix/tty_port.hpp"

namespace console {
namespace {

// The controlling terminal's byte port, made before the ANSI port that works over it.
struct TtyHolder {
  TtyHolder(int fd, BreakFlag& break_flag) : tty(fd, fd, break_flag) {}
  TtyPort tty;
};

class ControllingTerminalPort final : private TtyHolder, public AnsiPort {
 public:
  ControllingTerminalPort(int fd, BreakFlag& break_flag)
      : TtyHolder(fd, break_flag), AnsiPort(tty) {}
};

PortOpening::Failure FailureOf(int system_error) {
  switch (system_error) {
    case EMFILE:
    case ENFILE:
    case ENOMEM:
      return PortOpening::Failure::kResources;
    default:
      return PortOpening::Failure::kNoTerminal;
  }
}

void HoldBrokenPipeSignal() noexcept {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGPIPE);
  sigprocmask(SIG_BLOCK, &held, nullptr);
}

}  // namespace

void TakeOverEndDemands() { TakeOverEndSignals(); }

void GiveBackEndDemands() noexcept { GiveBackEndSignals(); }

// A failing device makes the call fail with its error here; no one is asked.
void TakeOverDeviceQuestion() noexcept {}

void GiveBackDeviceQuestion() noexcept {}

PortOpening CreatePlatformPort(BreakFlag& break_flag) {
  const TerminalOpening terminal = OpenControllingTerminal();
  if (terminal.fd < 0) {
    return {nullptr, FailureOf(terminal.system_error), terminal.error};
  }
  KeepPenTerminal(terminal.fd);
  return {std::make_unique<ControllingTerminalPort>(terminal.fd, break_flag),
          PortOpening::Failure::kOpened,
          {}};
}

void PutBackPen() noexcept { ResetTerminalPen(); }

// Standard output may be a pipe that nobody reads any more: with SIGPIPE held, the write fails
// instead of ending the program.
void WriteStandardStream(StandardStream stream, std::string_view text) noexcept {
  HoldBrokenPipeSignal();
  const int fd = stream == StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nowhere left to say it
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace console
