#include "console/posix/terminal_guard.hpp"

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <exception>

#include "console/posix/pen_reset.hpp"
#include "console/posix/signal_dispositions.hpp"

namespace console {
namespace {

// Faults that the kernel raises again by itself when the faulting instruction runs once more.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};

// Written only while `g_kept` is false; read by the handlers only while it is true.
int g_fd = -1;
termios g_saved_modes{};
termios g_raw_modes{};
volatile sig_atomic_t g_kept = 0;

SignalDispositions g_fatal_signals;
bool g_handlers_taken = false;
std::terminate_handler g_former_terminate = nullptr;

bool IsFault(int signal_number) {
  for (const int fault : kFaultSignals) {
    if (fault == signal_number) return true;
  }
  return false;
}

// A fault the kernel raised comes back by itself when the faulting instruction runs again, with
// its own details for the former handler; any other signal is sent once more.
void PassOnFatalSignal(int signal_number, siginfo_t* info, void*) {
  ResetTerminalPen();
  RestoreTerminalModes();
  g_fatal_signals.GiveBack(signal_number);
  if (!IsFault(signal_number) || info == nullptr || info->si_code <= 0) raise(signal_number);
}

[[noreturn]] void RestoreThenTerminate() {
  ResetTerminalPen();
  RestoreTerminalModes();
  if (g_former_terminate != nullptr) g_former_terminate();
  std::abort();
}

// Every signal whose default action ends the program and that it can catch: the faults, the rest
// (SIGTERM and SIGHUP have handlers of their own; SIGPIPE and SIGXFSZ are ignored; SIGTRAP belongs
// to debuggers), and the real-time signals.
void TakeFatalSignals() {
  struct sigaction action {};
  action.sa_sigaction = PassOnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  // A continue in the middle would take raw mode again after the modes were put back.
  sigaddset(&action.sa_mask, SIGCONT);
  sigaddset(&action.sa_mask, SIGTSTP);
  g_fatal_signals.Take({SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGUSR1, SIGUSR2,
                        SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS, SIGIO, SIGPWR},
                       action);
  try {
    g_fatal_signals.TakeCatchable(SIGRTMIN, SIGRTMAX, action);
  } catch (...) {
    g_fatal_signals.GiveBack();
    throw;
  }
  g_former_terminate = std::set_terminate(RestoreThenTerminate);
  g_handlers_taken = true;
}

void SetModes(const termios& modes) noexcept {
  if (g_kept == 0) return;
  const int saved_errno = errno;
  // Nothing more can be done if the terminal has gone away.
  (void)tcsetattr(g_fd, TCSANOW, &modes);
  errno = saved_errno;
}

}  // namespace

void GuardTerminalModes(int fd, const termios& saved_modes, const termios& raw_modes) {
  g_kept = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_fd = fd;
  g_saved_modes = saved_modes;
  g_raw_modes = raw_modes;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_kept = 1;
  if (!g_handlers_taken) TakeFatalSignals();
}

void RestoreTerminalModes() noexcept { SetModes(g_saved_modes); }

void ReenterRawModes() noexcept { SetModes(g_raw_modes); }

void ReleaseTerminalModes() noexcept {
  g_kept = 0;
  if (!g_handlers_taken) return;
  g_fatal_signals.GiveBack();
  std::set_terminate(g_former_terminate);
  g_handlers_taken = false;
}

}  // namespace console
