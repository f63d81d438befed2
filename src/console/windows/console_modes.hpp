#pragma once

#include <windows.h>

namespace console {

// The console's input and output modes for the run, and the former ones, kept where the control
// handler's thread, an unhandled exception and std::terminate reach them: the one owner of both
// for the process. One console at a time.

// Keys one by one, unechoed, Ctrl-C a character like any other, keys as key events rather than
// terminal sequences, and changes of the window's size reported; every other setting of `former`
// stays.
DWORD RawInputMode(DWORD former);

// Output as before, but the bell character sounds rather than showing.
DWORD BellOutputMode(DWORD former);

// Sets those modes on `input` and `output`, keeping the former ones, and makes an unhandled
// exception or std::terminate give them back before the program dies. Throws std::system_error
// when a mode cannot be read or set; nothing is changed then.
void TakeConsoleModes(HANDLE input, HANDLE output);

// Puts the kept modes back and forgets them. Idempotent, and safe from any thread.
void GiveBackConsoleModes() noexcept;

// Puts the kept modes back and ends the process with `exit_code` at once, without another thread
// able to take them again in between.
[[noreturn]] void EndWithModesGivenBack(UINT exit_code) noexcept;

}  // namespace console
