#pragma once

#include <chrono>
#include <cstdint>

namespace dos {

// The BIOS timer: 1,193,180 / 65,536 ticks a second (about 54.9 ms each).
using Ticks = std::chrono::duration<std::int64_t, std::ratio<65536, 1193180>>;

// The ticks counted since the program first asked, midnight's reset of the BIOS count included.
Ticks TicksSinceStart();

// Waits at least `duration`, sleeping between ticks; the keys pressed meanwhile stay in the
// BIOS's buffer.
void WaitAtLeast(std::chrono::nanoseconds duration);

}  // namespace dos
