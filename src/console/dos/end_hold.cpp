#include "console/end_hold.hpp"

#include <cstdlib>

#include "console/dos/interrupt_handlers.hpp"
#include "console/program_end.hpp"

namespace console {

// DOS's Ctrl-C handler sees the count and lets a demand wait; the last hold to end carries it
// out.
EndHold::EndHold() { g_end_hold_depth = g_end_hold_depth + 1; }

EndHold::~EndHold() {
  g_end_hold_depth = g_end_hold_depth - 1;
  if (g_end_hold_depth == 0 && g_end_demand_held != 0) std::_Exit(kInterruptExitCode);
}

}  // namespace console
