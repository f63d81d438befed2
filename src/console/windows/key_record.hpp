#pragma once

#include <cstdint>
#include <vector>

#include "console/pc_keys.hpp"

namespace console {

// The fields of a console key event that decide the PC key, as ReadConsoleInputW gives them.
struct KeyRecord {
  bool key_down = true;
  std::uint16_t repeat_count = 1;
  std::uint16_t virtual_key = 0;
  char16_t character = 0;           // 0 when the key types none
  std::uint32_t control_state = 0;  // the console's Shift, Ctrl, Alt and enhanced-key bits
};

// The PC keys that one record stands for, as many as it repeats: none for a release (but the
// release of Alt that completes a character typed on the keypad), for a modifier alone, and for a
// character outside code page 437.
std::vector<PcKey> PcKeysOf(const KeyRecord& record);

}  // namespace console
