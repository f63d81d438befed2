#include "console/end_hold.hpp"

#include <signal.h>

#include "console/posix/end_signals.hpp"
#include "console/posix/tty_port.hpp"

namespace console {

// The ending signals and the break key's are blocked, so they stay pending until the hold ends.
struct EndHold::Saved {
  sigset_t previous;
};

EndHold::EndHold() : saved_(std::make_unique<Saved>()) {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal : kEndingSignals) {
    sigaddset(&held, signal);
  }
  sigaddset(&held, kBreakSignal);
  sigprocmask(SIG_BLOCK, &held, &saved_->previous);
}

EndHold::~EndHold() { sigprocmask(SIG_SETMASK, &saved_->previous, nullptr); }

}  // namespace console
