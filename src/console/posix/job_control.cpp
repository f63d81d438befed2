#include "console/posix/job_control.hpp"

#include <signal.h>

#include <atomic>
#include <cerrno>

#include "console/posix/pen_reset.hpp"
#include "console/posix/signal_dispositions.hpp"
#include "console/posix/terminal_guard.hpp"
#include "console/posix/waking_byte.hpp"

namespace console {
namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");
std::atomic<bool> g_screen_lost{false};

SignalDispositions g_job_signals;
bool g_followed = false;

// SIGSTOP, not SIGTSTP once more: the kernel drops a SIGTSTP to a process group that no shell
// watches over (a program started as its terminal's session leader), and whoever sent this stop
// asked for it on purpose. SIGCONT is blocked here, so an early continue cannot make the keys raw
// again before the stop. The terminal's own colours come back first, so that the shell's words and
// what is typed there are not in the installer's colours (nor on its black); the whole screen is
// drawn anew on the continue.
void StopWithModesBack(int) {
  const int saved_errno = errno;
  ResetTerminalPen();
  RestoreTerminalModes();
  raise(SIGSTOP);
  errno = saved_errno;
}

// A window that changed its size may have cut, wrapped or cleared what the terminal showed.
void NoteScreenLost(int) {
  const int saved_errno = errno;
  g_screen_lost.store(true);
  WakeWaitingRead();
  errno = saved_errno;
}

// Idempotent: a continue without a stop of ours (after SIGSTOP) comes here as well. Tried once: in
// the background the kernel stops the program inside tcsetattr and restarts it at the next
// continue; a terminal that is gone leaves nothing to do.
void ReenterRawMode(int) {
  const int saved_errno = errno;
  ReenterRawModes();
  NoteScreenLost(0);
  errno = saved_errno;
}

struct sigaction ActionOf(void (*handler)(int), int blocked) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, blocked);
  return action;
}

}  // namespace

void FollowJobControl() {
  g_screen_lost.store(false);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  try {
    g_job_signals.Take({SIGTSTP}, ActionOf(StopWithModesBack, SIGCONT));
    g_job_signals.Take({SIGCONT}, ActionOf(ReenterRawMode, SIGTSTP));
    g_job_signals.Take({SIGWINCH}, ActionOf(NoteScreenLost, SIGCONT));
  } catch (...) {
    g_job_signals.GiveBack();
    throw;
  }
  g_followed = true;
}

bool TakeScreenLost() noexcept { return g_screen_lost.exchange(false); }

void LeaveJobControl() noexcept {
  if (!g_followed) return;
  g_followed = false;
  g_job_signals.GiveBack();
}

}  // namespace console
