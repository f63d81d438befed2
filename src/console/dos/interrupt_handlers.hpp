#pragma once

#include <cstdint>

// What the interrupt handlers of handlers.asm share with the program. Each is a byte, written
// and read whole, so no handler sees one half changed.
// Declarations of variables defined once, in platform.cpp, which the check below takes for
// definitions. NOLINTBEGIN(bugprone-dynamic-static-initializers)

// The offset in the data segment of the byte that the break key sets to 1: the break flag's
// own, once the console watches the key; 0 while it does not.
extern "C" std::uint16_t g_break_byte_offset;
// How many EndHolds live, and whether DOS's Ctrl-C came while one did.
extern "C" volatile std::uint8_t g_end_hold_depth;
extern "C" volatile std::uint8_t g_end_demand_held;
// The exit code of an end that DOS's Ctrl-C demands, which the handler pushes for _Exit.
extern "C" const std::uint32_t g_end_demand_exit_code;
// NOLINTEND(bugprone-dynamic-static-initializers)

extern "C" void BreakKeyEntry();
extern "C" void EndDemandEntry();
