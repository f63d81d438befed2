#pragma once

namespace console {

// Stops and continues by job control. The terminal's own suspend key is off, so a stop comes only
// from another program: a shell's job control or kill. While followed, SIGTSTP puts the terminal's
// pen (pen_reset) and the kept modes (terminal_guard) back and then stops the program; SIGCONT,
// after that stop or after the uncatchable SIGSTOP, sets the kept raw modes again (terminal_guard)
// and wakes a waiting read (waking_byte). Continued in the background, the program is stopped again
// by the kernel (SIGTTOU) at that mode change until it is brought to the foreground. One terminal
// at a time.

// Throws std::system_error when a handler cannot be installed; none is installed then.
void FollowJobControl();

// Whether the terminal's screen may show anything now, since the last call or since
// FollowJobControl: the program was continued, or the window changed its size (SIGWINCH, which
// also wakes a waiting read).
bool TakeScreenLost() noexcept;

// Gives SIGTSTP, SIGCONT and SIGWINCH back to the handlers they had before. Does nothing when not
// followed.
void LeaveJobControl() noexcept;

}  // namespace console
