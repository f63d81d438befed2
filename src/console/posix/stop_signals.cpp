#include "console/posix/stop_signals.hpp"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <system_error>

#include "console/posix/terminal_guard.hpp"

namespace console {
namespace {

constexpr std::array<int, 2> kStopSignals{SIGTERM, SIGHUP};
constexpr int kStopExitCode = 255;

// A write to a pipe nobody reads, and a write past the file size limit, would end the program
// by these signals; ignored, they fail with an error (EPIPE, EFBIG), which the program reports.
constexpr std::array<int, 2> kIgnoredSignals{SIGPIPE, SIGXFSZ};

std::array<struct sigaction, kStopSignals.size()> g_former_actions{};
std::array<struct sigaction, kIgnoredSignals.size()> g_former_ignored{};
volatile sig_atomic_t g_taken = 0;

void GiveBackIgnored(std::size_t count) noexcept {
  for (std::size_t i = 0; i < count; ++i) {
    sigaction(kIgnoredSignals[i], &g_former_ignored[i], nullptr);
  }
}

void IgnoreQuietEnds() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kIgnoredSignals.size(); ++i) {
    if (sigaction(kIgnoredSignals[i], &action, &g_former_ignored[i]) != 0) {
      const int error = errno;
      GiveBackIgnored(i);
      throw std::system_error(error, std::generic_category(), "sigaction");
    }
  }
}

void GiveBackActions(std::size_t count) noexcept {
  for (std::size_t i = 0; i < count; ++i) {
    sigaction(kStopSignals[i], &g_former_actions[i], nullptr);
  }
}

// The same end as the program's own, in the few steps that are safe inside a handler.
void StopOnSignal(int) {
  RestoreTerminalModes();
  GiveBackActions(kStopSignals.size());
  _exit(kStopExitCode);
}

}  // namespace

void TakeOverStopSignals() {
  struct sigaction action {};
  action.sa_handler = StopOnSignal;
  sigemptyset(&action.sa_mask);
  // No second stop, nor the break key, may run in the middle of this one; nor a continue, which
  // would take raw mode again after the modes were put back.
  sigaddset(&action.sa_mask, SIGTERM);
  sigaddset(&action.sa_mask, SIGHUP);
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGCONT);
  sigaddset(&action.sa_mask, SIGTSTP);
  for (std::size_t i = 0; i < kStopSignals.size(); ++i) {
    if (sigaction(kStopSignals[i], &action, &g_former_actions[i]) != 0) {
      const int error = errno;
      GiveBackActions(i);
      throw std::system_error(error, std::generic_category(), "sigaction");
    }
  }
  try {
    IgnoreQuietEnds();
  } catch (...) {
    GiveBackActions(kStopSignals.size());
    throw;
  }
  g_taken = 1;
}

void GiveBackStopSignals() noexcept {
  if (g_taken == 0) return;
  g_taken = 0;
  GiveBackActions(kStopSignals.size());
  GiveBackIgnored(kIgnoredSignals.size());
}

}  // namespace console
