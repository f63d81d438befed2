#include "console/posix/job_control.hpp"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <system_error>

#include "console/posix/terminal_guard.hpp"

namespace console {
namespace {

constexpr std::array<int, 3> kJobSignals{SIGTSTP, SIGCONT, SIGWINCH};

// Written only while no handler is installed.
int g_fd = -1;
termios g_raw_modes{};
int g_wake_fd = -1;

static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");
std::atomic<bool> g_screen_lost{false};

std::array<struct sigaction, kJobSignals.size()> g_former_actions{};
bool g_followed = false;

void GiveBackActions(std::size_t count) noexcept {
  for (std::size_t i = 0; i < count; ++i) {
    sigaction(kJobSignals[i], &g_former_actions[i], nullptr);
  }
}

// SIGSTOP, not SIGTSTP once more: the kernel drops a SIGTSTP to a process group that no shell
// watches over (a program started as its terminal's session leader), and whoever sent this stop
// asked for it on purpose. SIGCONT is blocked here, so an early continue cannot make the keys raw
// again before the stop.
void StopWithModesBack(int) {
  const int saved_errno = errno;
  RestoreTerminalModes();
  raise(SIGSTOP);
  errno = saved_errno;
}

// A window that changed its size may have cut, wrapped or cleared what the terminal showed.
void NoteScreenLost(int) {
  const int saved_errno = errno;
  g_screen_lost.store(true);
  // A full pipe already wakes the reader, so a failed write loses nothing.
  (void)!write(g_wake_fd, "+", 1);
  errno = saved_errno;
}

// Idempotent: a continue without a stop of ours (after SIGSTOP) comes here as well. Tried once: in
// the background the kernel stops the program inside tcsetattr and restarts it at the next
// continue; a terminal that is gone leaves nothing to do.
void ReenterRawMode(int) {
  const int saved_errno = errno;
  (void)tcsetattr(g_fd, TCSANOW, &g_raw_modes);
  NoteScreenLost(0);
  errno = saved_errno;
}

void InstallHandler(std::size_t index, void (*handler)(int), int blocked) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaddset(&action.sa_mask, blocked);
  if (sigaction(kJobSignals[index], &action, &g_former_actions[index]) != 0) {
    const int error = errno;
    GiveBackActions(index);
    throw std::system_error(error, std::generic_category(), "sigaction");
  }
}

}  // namespace

void FollowJobControl(int fd, const termios& raw_modes, int wake_fd) {
  g_fd = fd;
  g_raw_modes = raw_modes;
  g_wake_fd = wake_fd;
  g_screen_lost.store(false);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  InstallHandler(0, StopWithModesBack, SIGCONT);
  InstallHandler(1, ReenterRawMode, SIGTSTP);
  InstallHandler(2, NoteScreenLost, SIGCONT);
  g_followed = true;
}

bool TakeScreenLost() noexcept { return g_screen_lost.exchange(false); }

void StopFollowingJobControl() noexcept {
  if (!g_followed) return;
  g_followed = false;
  GiveBackActions(kJobSignals.size());
}

}  // namespace console
