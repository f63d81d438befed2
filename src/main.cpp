// The installer's entry point: the start sequence and the program's two ways out.

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/break_flag.hpp"
#include "console/console.hpp"
#include "console/platform.hpp"
#include "installer/installer_state.hpp"
#include "installer/main_menu.hpp"
#include "installer/program_ends.hpp"

namespace {

constexpr int kCannotStartExitCode = 1;

// Every handler of the system's that the start took over.
void GiveBackSystemHandlers() noexcept {
  console::GiveBackEndDemands();
  console::GiveBackDeviceQuestion();
}

// One line on standard error: a terminal is missing, or the program cannot take it over.
[[noreturn]] void EndBeforeStart(bool no_terminal, std::string_view reason) {
  GiveBackSystemHandlers();
  const std::string line = std::string("quimbrel-install: ") +
                           (no_terminal ? "needs a terminal: " : "cannot start: ") +
                           std::string(reason) + "\n";
  console::WriteStandardStream(console::StandardStream::kError, line);
  std::_Exit(kCannotStartExitCode);
}

// "Runtime error NNN at 0000:XXXX." and a line end: the number modulo 256, the place in hex.
std::string RunErrorReport(int error_number, installer::StopPlace place) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  const unsigned number = static_cast<unsigned>(error_number) & 0xFFu;
  const unsigned where = static_cast<unsigned>(place) & 0xFFFFu;
  std::string line = "Runtime error ";
  line += static_cast<char>('0' + number / 100);
  line += static_cast<char>('0' + number / 10 % 10);
  line += static_cast<char>('0' + number % 10);
  line += " at 0000:";
  for (int shift = 12; shift >= 0; shift -= 4) {
    line += kHexDigits[(where >> shift) & 0xFu];
  }
  line += ".\r\n";
  return line;
}

// One run: the state, the console on the platform's display, and the ends the screens call.
class Program final : public installer::ProgramEnds {
 public:
  Program(console::PlatformPort& port, console::BreakFlag& break_flag)
      : console_(port, break_flag, *this) {}

  void OpenConsole() {
    if (const std::optional<console::PortFailure> failure = console_.OpenConsole()) {
      EndBeforeStart(failure->no_terminal, failure->reason);
    }
  }

  [[noreturn]] void RunMenu() { installer::MainMenu(state_, console_, *this); }

  // Leaves the screen as it is: whatever runs next sees the last screen, and writes in its own
  // colours.
  [[noreturn]] void EndProgram(int exit_code) override {
    console_.CloseConsole();
    GiveBackSystemHandlers();
    console::PutBackPen();
    std::_Exit(exit_code & 0xFF);
  }

  [[noreturn]] void RunErrorStop(int error_number, installer::StopPlace place) override {
    console_.CloseConsole();
    GiveBackSystemHandlers();
    console::WriteStandardStream(console::StandardStream::kOutput,
                                 RunErrorReport(error_number, place));
    console::PutBackPen();
    std::_Exit(error_number & 0xFF);
  }

 private:
  installer::InstallerState state_;
  console::Console console_;
};

}  // namespace

// The command line and the environment are ignored.
int main() {
  console::TakeOverEndDemands();
  console::TakeOverDeviceQuestion();
  console::BreakFlag break_flag;
  const console::PortOpening opening = console::CreatePlatformPort(break_flag);
  if (!opening.port) {
    EndBeforeStart(opening.failure == console::PortOpening::Failure::kNoTerminal, opening.reason);
  }
  Program program(*opening.port, break_flag);
  program.OpenConsole();
  program.RunMenu();
}
