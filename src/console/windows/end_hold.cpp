#include "console/end_hold.hpp"

#include <windows.h>

#include "console/windows/end_hold.hpp"

namespace console {
namespace {

// Set while no hold is alive. Made once and kept for the process's life, so that a handler
// thread about to wait never meets a closed handle.
HANDLE NoHoldEvent() {
  static const HANDLE no_hold = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  return no_hold;
}

int holds_alive = 0;  // holds are made and ended on the program's one thread

}  // namespace

// Closing the console, logging off and shutting down wait in the control handler
// (control_handler.cpp); the break needs no hold, since it takes effect only at the console's
// next key read or line.
struct EndHold::Saved {
  bool holding = false;
};

EndHold::EndHold() : saved_(std::make_unique<Saved>()) {
  const HANDLE no_hold = NoHoldEvent();
  if (no_hold == nullptr) return;
  saved_->holding = true;
  if (holds_alive++ == 0) ResetEvent(no_hold);
}

EndHold::~EndHold() {
  if (saved_->holding && --holds_alive == 0) SetEvent(NoHoldEvent());
}

void WaitWhileEndHeld() noexcept {
  if (const HANDLE no_hold = NoHoldEvent(); no_hold != nullptr) {
    WaitForSingleObject(no_hold, INFINITE);
  }
}

}  // namespace console
