#pragma once

#include <signal.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "console/break_flag.hpp"
#include "console/posix/signal_dispositions.hpp"
#include "console/posix/terminal_port.hpp"

namespace console {

struct TerminalOpening {
  int fd = -1;           // open for reading and writing, or -1
  int system_error = 0;  // why not, when fd is -1
  std::string error;     // the same in words
};

// Opens the controlling terminal itself, whatever standard input and output were redirected to.
TerminalOpening OpenControllingTerminal();

// The signal of the break key, from the terminal or from another program.
inline constexpr int kBreakSignal = SIGINT;

// The real terminal. Open makes the keys raw and unechoed; the terminal's interrupt character is
// moved to Ctrl-\, which stays a signal and serves as the break key, so that Ctrl-C, Ctrl-Z,
// Ctrl-S and Ctrl-Q arrive as ordinary characters. SIGINT, from that key or from another program,
// sets the break flag and wakes a waiting Read. Stopped by job control, the program gives the
// terminal its modes back for the time of the stop; continued, it takes raw mode again and Read
// says so (kResumed). These signals are process-wide: one open port at a time.
class TtyPort final : public TerminalPort {
 public:
  // Keys are read from `input_fd` and the screen is `output_fd`; both stay the caller's to close.
  TtyPort(int input_fd, int output_fd, BreakFlag& break_flag);
  ~TtyPort() override;
  TtyPort(const TtyPort&) = delete;
  TtyPort& operator=(const TtyPort&) = delete;

  // Throws std::system_error when the terminal cannot be taken over; nothing is changed then.
  void Open() override;
  void Close() override;  // idempotent
  bool Write(std::string_view bytes) override;
  ReadResult Read(std::optional<std::chrono::milliseconds> timeout) override;
  void DiscardInput() override;
  void Sleep(std::chrono::milliseconds duration) override;
  ScreenSize Size() override;

 private:
  void EnterRawMode();
  void LeaveRawMode() noexcept;
  void WatchBreakKey();
  void UnwatchBreakKey() noexcept;
  enum class Wake { kInput, kSignal, kTimeout, kGone };  // what ended a wait for keys
  Wake WaitForInput(int timeout_ms);
  ReadResult ReadAvailable();

  int input_fd_;
  int output_fd_;
  BreakFlag& break_flag_;
  bool open_ = false;
  termios saved_modes_{};
  int wake_read_fd_ = -1;
  int wake_write_fd_ = -1;
  SignalDispositions break_signal_;
};

}  // namespace console
