#pragma once

#include <windows.h>

#include "console/break_flag.hpp"

namespace console {

// The break flag of the open console and the event that wakes its waiting read, reached from the
// control handler's thread. One console at a time.

void WatchBreakKey(BreakFlag& flag, HANDLE wake_event) noexcept;

// After it returns, the handler no longer touches the flag or the event.
void UnwatchBreakKey() noexcept;

// Sets the watched flag and wakes the read; false when no console watches the break key.
bool NoteBreakKey() noexcept;

}  // namespace console
