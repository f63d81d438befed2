// The installer's entry point: the start sequence and the program's two ways out.

#include <cstdint>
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
#include "runtime/report_line.hpp"

namespace {

constexpr int kCannotStartExitCode = 1;
// The report line's first group for every place in the installer's own steps.
constexpr std::uint16_t kInstallerSegment = 0x0000;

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

  // The report line alone goes to standard output, for scripts; the words for the operator follow
  // it on standard error, so that on the screen they stand below it.
  [[noreturn]] void RunErrorStop(int error_number, installer::StopPlace place,
                                 std::string_view hint) override {
    console_.CloseConsole();
    GiveBackSystemHandlers();
    console::WriteStandardStream(
        console::StandardStream::kOutput,
        runtime::ReportLine(error_number, kInstallerSegment, static_cast<std::uint16_t>(place))
            .Text());
    if (!hint.empty()) {
      console::WriteStandardStream(console::StandardStream::kError, hint);
    }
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
