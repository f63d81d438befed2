#include "e2e/windows/wine_prefix.hpp"
#include "support/pty_session.hpp"

namespace testing_support {

// The exe under wine, in the test run's own prefix and without wine's debugging messages, which
// would land on the screen.
std::vector<std::string> ProgramUnderTest() {
  return {"/usr/bin/env", "WINEPREFIX=" + WinePrefix().string(), "WINEDEBUG=-all", QUIMBREL_WINE64,
          QUIMBREL_WINDOWS_EXE};
}

}  // namespace testing_support
