#pragma once

#include <cstdint>
#include <optional>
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

// Ctrl-Break as a key record, as a console window delivers it beside (or instead of) its control
// event.
bool IsBreakKey(const KeyRecord& record);

// The console's key records, in the order read, as PC keys. It keeps one thing between records:
// whether keypad digits were pressed while Alt was held, which makes the character on the release
// of Alt the one typed by its number.
class KeyRecordDecoder {
 public:
  // The PC keys that `record` stands for, as many as it repeats: none for a release (but the
  // release of Alt that completes a character typed on the keypad), for a modifier alone, for the
  // break key and for a character outside code page 437.
  std::vector<PcKey> PcKeysOf(const KeyRecord& record);

 private:
  std::optional<PcKey> PcKeyOf(const KeyRecord& record);

  bool keypad_number_typed_ = false;
};

}  // namespace console
