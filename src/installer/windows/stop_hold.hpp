#pragma once

#include <windows.h>

namespace installer {

// The console control handler that a StopHold puts first while it lives:
// closing the console, logging off and shutting down wait on their own thread
// until no hold is alive, then go on to the program's own handler, which ends
// the program; every other event goes on at once.
BOOL WINAPI HoldStopEvent(DWORD event);

}  // namespace installer
