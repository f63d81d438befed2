/*
 * Two screens take turns on one InstallerState: the first stores both typed directories in it, the
 * second reads them back to the operator and waits for a single key. The loop leaves only on a
 * yes, and only then is the state marked as configured.
 */
#include "installer/configure_screen.hpp"

#include <string>

#include "console/line_editor.hpp"
#include "installer/colours.hpp"

namespace installer {
namespace {

// The answers come whole from the console's line; what reads entries back relies on the length.
static_assert(kMaxAnswerLength == console::LineBuffer::kMaxLength);

void AskDirectories(InstallerState& state, console::Console& console) {
  console.ClearScreen();
  console.SetForeground(kYellow);
  console.MoveCursor(1, 8);
  console.PutLine("Enter the directory that your VURN game resides in (don't include the '\\')");
  state.HostDir = console.GetLine();
  console.MoveCursor(1, 10);
  console.PutLine("Enter the directory that " + std::string(ModuleName) +
                  " resides in (don't include the '\\')");
  state.ModuleDir = console.GetLine();
}

// Sets no colour itself; AskDirectories has chosen yellow just before.
void ShowDirectories(const InstallerState& state, console::Console& console) {
  console.ClearScreen();
  console.MoveCursor(1, 8);
  console.PutLine("You picked " + state.HostDir + " for the VURN directory!");
  console.MoveCursor(1, 10);
  console.PutLine("You picked " + state.ModuleDir + " for " + std::string(ModuleName) +
                  "'s directory!");
  console.MoveCursor(1, 12);
  console.PutLine("Are both of these correct?");
}

}  // namespace

void ConfigureScreen(InstallerState& state, console::Console& console) {
  state.HostDir.clear();
  state.ModuleDir.clear();
  do {
    AskDirectories(state, console);
    ShowDirectories(state, console);
    // Raising the case lets "y" confirm as well as "Y". After any other key both directories are
    // asked for again, and the new answers replace the old.
    state.LastKey = UpperAscii(static_cast<char>(console.GetKey()));
  } while (state.LastKey != 'Y');
  state.Configured = true;
}

}  // namespace installer
