#pragma once

#include "support/pty_session.hpp"

namespace testing_support {

// What a shell writes once the program has ended, its prompt and the keys echoed, takes the
// terminal's own colours: the program's last bytes put its pen back. Draws a prompt at the cursor
// on the emulated screen and checks its cells there, so it comes after every other look at the
// screen.
void ExpectLaterOutputInOwnColours(PtySession& session);

}  // namespace testing_support
