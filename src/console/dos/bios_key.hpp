#pragma once

#include <cstdint>
#include <optional>

#include "console/pc_keys.hpp"

namespace console {

// The PC key in a word that the BIOS keyboard service gave: the scan code in the high byte, the
// character in the low one. A gray key's E0h (or an enhanced key's F0h) marker gives its
// extended code; a character typed on the keypad with Alt comes with scan code 0, 0E0h among
// them. The word 0000h is what Ctrl-Break leaves in the buffer, and no key.
std::optional<PcKey> PcKeyOfBiosKey(std::uint16_t word);

}  // namespace console
