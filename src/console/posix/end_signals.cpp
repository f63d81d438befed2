#include "console/posix/end_signals.hpp"

#include <signal.h>
#include <unistd.h>

#include <tuple>

#include "console/posix/pen_reset.hpp"
#include "console/posix/signal_dispositions.hpp"
#include "console/posix/terminal_guard.hpp"
#include "console/program_end.hpp"

namespace console {
namespace {

SignalDispositions g_end_signals;
volatile sig_atomic_t g_taken = 0;

// The same end as the program's own, in the few steps that are safe inside a handler.
void EndOnSignal(int) {
  ResetTerminalPen();
  RestoreTerminalModes();
  g_end_signals.GiveBack();
  _exit(kInterruptExitCode);
}

void TakeEndingSignals() {
  struct sigaction action {};
  action.sa_handler = EndOnSignal;
  sigemptyset(&action.sa_mask);
  // No second end, nor the break key, may run in the middle of this one; nor a continue, which
  // would take raw mode again after the modes were put back.
  for (const int held : {SIGTERM, SIGHUP, SIGINT, SIGCONT, SIGTSTP}) {
    sigaddset(&action.sa_mask, held);
  }
  std::apply([&](auto... ending) { g_end_signals.Take({ending...}, action); }, kEndingSignals);
}

// A write to a pipe nobody reads, and a write past the file size limit, would end the program
// by these signals; ignored, they fail with an error (EPIPE, EFBIG), which the program reports.
void IgnoreQuietEnds() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  g_end_signals.Take({SIGPIPE, SIGXFSZ}, action);
}

}  // namespace

void TakeOverEndSignals() {
  TakeEndingSignals();
  try {
    IgnoreQuietEnds();
  } catch (...) {
    g_end_signals.GiveBack();
    throw;
  }
  g_taken = 1;
}

void GiveBackEndSignals() noexcept {
  if (g_taken == 0) return;
  g_taken = 0;
  g_end_signals.GiveBack();
}

}  // namespace console
