#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "installer/error_numbers.hpp"
#include "installer/installer_state.hpp"

namespace installer {

// The module's two lines for the game's list: the program line (module directory, program file,
// " * ", host directory) and the coded name, each ended by CR LF. The answers go in whole and as
// typed, however long the line becomes.
std::string BuildModuleEntry(const InstallerState& state);

// Appends `entry` to the existing list `file_name`, a regular file, whose text ends at the first
// end-of-file mark among its last 128 bytes, or at a mark followed only by the leftover of an
// interrupted append of this program, or before the single zero byte that a power failure leaves
// of such an append's mark, or at its end. A mark anywhere before that end is refused with
// kInvalidData, the list left as it was: the game would never read an entry behind it. A text
// that does not end with a line feed gets a CR LF first. Installs on one list wait for each other.
// The entry becomes part of the text whole or not at all, and is on the disk before this returns.
// On a fault the list is put back to its old bytes, and the fault returned is the first one met.
// `entry` must not be empty and must hold no byte 26 and no zero byte.
std::optional<FileFault> AppendModuleEntry(const std::string& file_name, std::string_view entry);

}  // namespace installer
