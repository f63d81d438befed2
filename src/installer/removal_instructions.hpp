#pragma once

#include "console/console.hpp"
#include "installer/installer_state.hpp"

namespace installer {

// Shows how to delete the module's entry from the list by hand, until the operator answers Y.
void RemovalInstructions(InstallerState& state, console::Console& console);

}  // namespace installer
