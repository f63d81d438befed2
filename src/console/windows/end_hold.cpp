#include "console/end_hold.hpp"

#include <windows.h>

#include "console/windows/end_hold.hpp"

namespace console {
namespace {

// Held by the program's thread from the first hold to the end of the last, and by an end demand
// from when it may end the program on. One lock for both leaves no moment between the demand's
// wait and its end at which a hold could start.
SRWLOCK end_lock = SRWLOCK_INIT;

int holds_alive = 0;  // holds are made and ended on the program's one thread

}  // namespace

// Closing the console, logging off and shutting down wait in the control handler
// (control_handler.cpp); the break needs no hold, since it takes effect only at the console's
// next key read or line.
EndHold::EndHold() {
  if (holds_alive++ == 0) AcquireSRWLockExclusive(&end_lock);
}

EndHold::~EndHold() {
  if (--holds_alive == 0) ReleaseSRWLockExclusive(&end_lock);
}

EndBar::EndBar() noexcept { AcquireSRWLockExclusive(&end_lock); }

EndBar::~EndBar() { ReleaseSRWLockExclusive(&end_lock); }

}  // namespace console
