#pragma once

#include <windows.h>

namespace console {

// The console's control events, on a thread of their own: Ctrl-Break, and Ctrl-C sent by another
// program (the key itself is a character), are the break key; closing the console, logging off
// and shutting down are the system's demand that the program end, which ends the program with exit
// code 255 and no text after putting the console's modes back, once no EndHold lives.
BOOL WINAPI HandleControlEvent(DWORD event);

}  // namespace console
