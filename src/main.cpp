// The installer's entry point: the start sequence and the program's two ways out.

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>

#include "console/break_flag.hpp"
#include "console/console.hpp"
#include "console/posix/stop_signals.hpp"
#include "console/posix/tty_port.hpp"
#include "installer/installer_state.hpp"
#include "installer/main_menu.hpp"
#include "installer/stops.hpp"

namespace {

constexpr int kNoTerminalExitCode = 1;

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nowhere left to say it
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void HoldBrokenPipeSignal() {
  sigset_t held;
  sigemptyset(&held);
  sigaddset(&held, SIGPIPE);
  sigprocmask(SIG_BLOCK, &held, nullptr);
}

[[noreturn]] void StopWithoutTerminal(std::string_view reason) {
  console::GiveBackStopSignals();
  HoldBrokenPipeSignal();
  WriteAll(STDERR_FILENO, "quimbrel-install: needs a terminal: " + std::string(reason) + "\n");
  std::_Exit(kNoTerminalExitCode);
}

// "Runtime error NNN at 0000:XXXX." and a line end: the number modulo 256, the place in hex.
std::string RunErrorReport(int error_number, installer::StopPlace place) {
  const unsigned number = static_cast<unsigned>(error_number) & 0xFFu;
  const unsigned where = static_cast<unsigned>(place);
  char line[48];
  const int length =
      std::snprintf(line, sizeof line, "Runtime error %03u at 0000:%04X.\r\n", number, where);
  return std::string(line, static_cast<std::size_t>(length));
}

// One run: the state, the console on the terminal, and the ends that the screens call.
class Program final : public installer::Stops {
 public:
  explicit Program(int terminal_fd)
      : port_(terminal_fd, terminal_fd, break_flag_), console_(port_, break_flag_, *this) {}

  void OpenConsole() {
    try {
      console_.OpenConsole();
    } catch (const std::system_error& error) {
      StopWithoutTerminal(error.what());
    }
  }

  [[noreturn]] void RunMenu() { installer::MainMenu(state_, console_, *this); }

  // Writes nothing and leaves the screen as it is: whatever runs next sees the last screen.
  [[noreturn]] void EndProgram(int exit_code) override {
    console_.CloseConsole();
    console::GiveBackStopSignals();
    _exit(exit_code & 0xFF);
  }

  // Standard output may be a pipe that nobody reads any more: with SIGPIPE held, that write fails
  // instead of ending the program, and the exit code still names the error.
  [[noreturn]] void RunErrorStop(int error_number, installer::StopPlace place) override {
    console_.CloseConsole();
    console::GiveBackStopSignals();
    HoldBrokenPipeSignal();
    WriteAll(STDOUT_FILENO, RunErrorReport(error_number, place));
    _exit(error_number & 0xFF);
  }

 private:
  installer::InstallerState state_;
  console::BreakFlag break_flag_;
  console::TtyPort port_;
  console::Console console_;
};

}  // namespace

// The command line and the environment are ignored.
int main() {
  console::TakeOverStopSignals();
  const console::TerminalOpening terminal = console::OpenControllingTerminal();
  if (terminal.fd < 0) StopWithoutTerminal(terminal.error);
  Program program(terminal.fd);
  program.OpenConsole();
  program.RunMenu();
}
