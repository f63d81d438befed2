#pragma once

#include "console/console.hpp"
#include "installer/installer_state.hpp"

namespace installer {

// Asks for the game's and the module's directories until the operator confirms them with Y.
void ConfigureScreen(InstallerState& state, console::Console& console);

}  // namespace installer
