#pragma once

#include <termios.h>

#include "support/menu_screen.hpp"
#include "support/pty_session.hpp"

namespace testing_support {

// Wine's console takes the terminal out of line mode a moment after it has drawn the first
// screen; a key sent before that would be echoed by the terminal itself.
inline bool TakesKeysRaw(const PtySession& session) {
  return (session.TerminalModes().c_lflag & (ECHO | ICANON)) == 0;
}

inline bool WaitsAtMenu(const PtySession& session) {
  return ShowsMenu(session) && TakesKeysRaw(session);
}

}  // namespace testing_support
