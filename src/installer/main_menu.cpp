/*
 * Runs the installer's main loop: draw the menu, wait for one key, run the matching screen, and
 * start again when it returns. One state object goes through every screen, so what configuring
 * leaves in it is what a later install reads.
 */
#include "installer/main_menu.hpp"

#include <string>

#include "installer/colours.hpp"
#include "installer/configure_screen.hpp"
#include "installer/install_module.hpp"
#include "installer/removal_instructions.hpp"

namespace installer {
namespace {

void DrawMenu(console::Console& console) {
  console.ClearScreen();
  console.SetForeground(kMagenta);
  console.MoveCursor(23, 8);
  console.PutLine(std::string(ModuleName) + " Manipulation Menu");
  console.SetForeground(kLightGreen);
  console.MoveCursor(22, 9);
  console.PutLine("=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=");
  console.SetForeground(kGreen);
  console.MoveCursor(31, 11);
  console.PutLine("(C) Configure");
  console.MoveCursor(31, 12);
  console.PutLine("(I) Install");
  console.MoveCursor(31, 13);
  console.PutLine("(U) Uninstall");
  console.MoveCursor(31, 14);
  console.PutLine("(Q) Quit");
}

}  // namespace

void MainMenu(InstallerState& state, console::Console& console, ProgramEnds& ends) {
  for (;;) {
    DrawMenu(console);
    state.LastKey = static_cast<char>(console.GetKey());
    // LastKey keeps the key as typed; only the comparison folds case, so c and C both configure.
    switch (UpperAscii(state.LastKey)) {
      case 'C':
        ConfigureScreen(state, console);
        break;
      case 'I':
        InstallModule(state, console, ends);
        break;
      case 'U':
        RemovalInstructions(state, console);
        break;
      case 'Q':
        ends.EndProgram(0);
      // Any other key just draws the menu again.
      default:
        break;
    }
  }
}

}  // namespace installer
