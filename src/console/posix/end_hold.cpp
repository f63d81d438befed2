#include "console/end_hold.hpp"

#include <signal.h>

#include "console/posix/end_signals.hpp"
#include "console/posix/tty_port.hpp"

namespace console {
namespace {

// The ending signals and the break key's are blocked from the first hold to the end of the last,
// so they stay pending until then; the mask the first hold found is put back.
int holds_alive = 0;
sigset_t mask_before_holds;

}  // namespace

EndHold::EndHold() {
  if (holds_alive++ != 0) return;
  sigset_t held;
  sigemptyset(&held);
  for (const int signal : kEndingSignals) {
    sigaddset(&held, signal);
  }
  sigaddset(&held, kBreakSignal);
  sigprocmask(SIG_BLOCK, &held, &mask_before_holds);
}

EndHold::~EndHold() {
  if (--holds_alive == 0) sigprocmask(SIG_SETMASK, &mask_before_holds, nullptr);
}

}  // namespace console
