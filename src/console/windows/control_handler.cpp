#include "console/windows/control_handler.hpp"

#include "console/program_end.hpp"
#include "console/windows/break_watch.hpp"
#include "console/windows/console_modes.hpp"
#include "console/windows/end_hold.hpp"

namespace console {

// A break before the console is open, or after it closed, is not the program's to act on, nor may
// it end the program some other way: it is ignored. The system's demand to stop waits for a
// change to a file to finish, and keeps a new one from starting until the program has ended
// (EndBar).
BOOL WINAPI HandleControlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      NoteBreakKey();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: {
      const EndBar bar;
      EndWithModesGivenBack(static_cast<UINT>(kInterruptExitCode));
    }
    default:
      return FALSE;
  }
}

}  // namespace console
