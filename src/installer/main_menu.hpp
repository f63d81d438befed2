#pragma once

#include "console/console.hpp"
#include "installer/installer_state.hpp"
#include "installer/program_ends.hpp"

namespace installer {

// Draws the menu and runs the chosen screen, over and over; ends the program on Q.
[[noreturn]] void MainMenu(InstallerState& state, console::Console& console, ProgramEnds& ends);

}  // namespace installer
