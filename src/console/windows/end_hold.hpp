#pragma once

namespace console {

// Returns once no EndHold lives: at once when none does. Called on the control handler's thread,
// which the system gives each event.
void WaitWhileEndHeld() noexcept;

}  // namespace console
