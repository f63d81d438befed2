#pragma once

#include "console/console.hpp"
#include "installer/installer_state.hpp"
#include "installer/program_ends.hpp"

namespace installer {

// Appends the module's entry to the game's module list, or says that nothing is configured yet.
void InstallModule(const InstallerState& state, console::Console& console, ProgramEnds& ends);

}  // namespace installer
