#pragma once

namespace console {

// The terminal's pen, the colours and modes that its later output takes. The program's own ends
// and the signals that end it put it back to the terminal's own, so that the shell's prompt and
// whatever follows are not left in the installer's last colour; no cell changes.

// Keeps `fd` as the terminal whose pen is put back. One terminal for the run.
void KeepPenTerminal(int fd) noexcept;

// Writes CSI m to the kept terminal, waiting only a moment for room: a terminal that takes no
// more output must not keep the program from ending. Async-signal-safe; does nothing when no
// terminal is kept.
void ResetTerminalPen() noexcept;

}  // namespace console
