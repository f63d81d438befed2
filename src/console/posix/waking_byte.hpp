#pragma once

namespace console {

// The one place where signal handlers reach the open terminal's wake pipe: the break key's, and
// job control's continue and change of window size, each write a byte that wakes a Read waiting
// for keys. One open terminal at a time.

// The pipe's write end, or -1 for none. Set while none of those handlers can run.
void SetWakeFd(int fd) noexcept;

// Async-signal-safe. A full pipe already wakes the reader, so a failed write loses nothing.
void WakeWaitingRead() noexcept;

}  // namespace console
