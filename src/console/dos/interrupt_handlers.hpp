#pragma once

#include <cstdint>

// What the interrupt handlers of handlers.asm share with the program. Each is a byte, written
// and read whole, so no handler sees one half changed.
extern "C" {

// The byte the break key sets: the break flag's own, once the console watches the key.
extern std::uint16_t g_break_byte;
// How many EndHolds live, and whether DOS's Ctrl-C came while one did.
extern volatile std::uint8_t g_end_hold_depth;
extern volatile std::uint8_t g_end_demand_held;
// The error code of the last device that failed (0 write-protected, 2 not ready, ...).
extern volatile std::uint8_t g_device_error_code;

void BreakKeyEntry();
void EndDemandEntry();
void DeviceQuestionEntry();
}

namespace console {

inline constexpr std::uint8_t kBreakKeyVector = 0x1B;
inline constexpr std::uint8_t kEndDemandVector = 0x23;
inline constexpr std::uint8_t kDeviceQuestionVector = 0x24;

}  // namespace console
