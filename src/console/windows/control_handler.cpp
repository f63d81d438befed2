#include "console/windows/control_handler.hpp"

#include "console/windows/break_watch.hpp"
#include "console/windows/console_modes.hpp"

namespace console {

namespace {
constexpr UINT kStopExitCode = 255;
}  // namespace

// A break before the console is open, or after it closed, is not the program's to act on, nor may
// it end the program some other way: it is ignored.
BOOL WINAPI HandleControlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      NoteBreakKey();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      EndWithModesGivenBack(kStopExitCode);
    default:
      return FALSE;
  }
}

}  // namespace console
