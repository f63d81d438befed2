#pragma once

#include <termios.h>

namespace console {

// Terminal modes to put back, kept where signal handlers and std::terminate reach them, so that a
// crash leaves the terminal as it was found. One terminal at a time.

// Keeps `saved_modes` as the ones to restore on `fd`, and `raw_modes` as the program's own; while
// kept, every catchable signal that would end the program (faults, SIGABRT, SIGQUIT, SIGUSR1,
// SIGALRM, the real-time signals and the like) and std::terminate put back the terminal's pen and
// the saved modes before the program dies as it would have without them. Throws std::system_error
// when a handler cannot be installed.
void GuardTerminalModes(int fd, const termios& saved_modes, const termios& raw_modes);

// Puts the kept modes back, if any. Async-signal-safe; the stop signals' handlers call it.
void RestoreTerminalModes() noexcept;

// Sets the program's own modes again, after a stop gave the saved ones back. Async-signal-safe.
void ReenterRawModes() noexcept;

// Forgets the kept modes and gives the fatal signals and std::terminate back.
void ReleaseTerminalModes() noexcept;

}  // namespace console
