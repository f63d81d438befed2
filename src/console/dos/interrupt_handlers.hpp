#pragma once

#include <cstdint>

// What the interrupt handlers of handlers.asm share with the program. Each is a byte, written
// and read whole, so no handler sees one half changed.
// Declarations of variables defined once, in platform.cpp, which the check below takes for
// definitions. NOLINTBEGIN(bugprone-dynamic-static-initializers)

// The offset of the byte the break key sets: the break flag's own, once the console watches the
// key; 0 while it does not.
extern "C" std::uint16_t g_break_byte;
// How many EndHolds live, and whether DOS's Ctrl-C came while one did.
extern "C" volatile std::uint8_t g_end_hold_depth;
extern "C" volatile std::uint8_t g_end_demand_held;
// The error code of the last device that failed (0 write-protected, 2 not ready, ...).
extern "C" volatile std::uint8_t g_device_error_code;
// NOLINTEND(bugprone-dynamic-static-initializers)

extern "C" void BreakKeyEntry();
extern "C" void EndDemandEntry();
extern "C" void DeviceQuestionEntry();

namespace console {

inline constexpr std::uint8_t kBreakKeyVector = 0x1B;
inline constexpr std::uint8_t kEndDemandVector = 0x23;
inline constexpr std::uint8_t kDeviceQuestionVector = 0x24;

}  // namespace console
