#include "console/posix/terminal_guard.hpp"

#include <signal.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <system_error>

namespace console {
namespace {

// Faults that the kernel raises again by itself when the faulting instruction runs once more.
constexpr std::array<int, 4> kFaultSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// Every other signal whose default action ends the program and that it can catch (SIGTERM and
// SIGHUP have handlers of their own; SIGPIPE and SIGXFSZ are ignored; SIGTRAP belongs to
// debuggers), and the real-time signals, added at run time.
constexpr std::array<int, 11> kEndingSignals{SIGABRT, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                                             SIGPROF, SIGXCPU, SIGSYS,  SIGIO,   SIGPWR};

// Written only while `g_kept` is false; read by the handlers only while it is true.
int g_fd = -1;
termios g_modes{};
volatile sig_atomic_t g_kept = 0;

// By signal number, so that a handler finds its own without searching.
std::array<struct sigaction, NSIG> g_former_actions{};
std::array<bool, NSIG> g_taken{};
bool g_handlers_taken = false;
std::terminate_handler g_former_terminate = nullptr;

bool IsFault(int signal_number) {
  for (const int fault : kFaultSignals) {
    if (fault == signal_number) return true;
  }
  return false;
}

void GiveBackFatalSignal(int signal_number) noexcept {
  const auto index = static_cast<std::size_t>(signal_number);
  if (g_taken[index]) sigaction(signal_number, &g_former_actions[index], nullptr);
}

// A fault the kernel raised comes back by itself when the faulting instruction runs again, with
// its own details for the former handler; any other signal is sent once more.
void PassOnFatalSignal(int signal_number, siginfo_t* info, void*) {
  RestoreTerminalModes();
  GiveBackFatalSignal(signal_number);
  if (!IsFault(signal_number) || info == nullptr || info->si_code <= 0) raise(signal_number);
}

void GiveBackFatalSignals() noexcept {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    GiveBackFatalSignal(signal_number);
    g_taken[static_cast<std::size_t>(signal_number)] = false;
  }
}

void TakeFatalSignal(int signal_number, const struct sigaction& action) {
  const auto index = static_cast<std::size_t>(signal_number);
  if (sigaction(signal_number, &action, &g_former_actions[index]) != 0) {
    const int error = errno;
    GiveBackFatalSignals();
    throw std::system_error(error, std::generic_category(), "sigaction");
  }
  g_taken[index] = true;
}

[[noreturn]] void RestoreThenTerminate() {
  RestoreTerminalModes();
  if (g_former_terminate != nullptr) g_former_terminate();
  std::abort();
}

void TakeFatalSignals() {
  struct sigaction action {};
  action.sa_sigaction = PassOnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  // A continue in the middle would take raw mode again after the modes were put back.
  sigaddset(&action.sa_mask, SIGCONT);
  sigaddset(&action.sa_mask, SIGTSTP);
  for (const int signal_number : kFaultSignals) TakeFatalSignal(signal_number, action);
  for (const int signal_number : kEndingSignals) TakeFatalSignal(signal_number, action);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    TakeFatalSignal(signal_number, action);
  }
  g_former_terminate = std::set_terminate(RestoreThenTerminate);
  g_handlers_taken = true;
}

}  // namespace

void GuardTerminalModes(int fd, const termios& modes) {
  g_kept = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_fd = fd;
  g_modes = modes;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_kept = 1;
  if (!g_handlers_taken) TakeFatalSignals();
}

void RestoreTerminalModes() noexcept {
  if (g_kept == 0) return;
  const int saved_errno = errno;
  // Nothing more can be done if the terminal has gone away.
  (void)tcsetattr(g_fd, TCSANOW, &g_modes);
  errno = saved_errno;
}

void ReleaseTerminalModes() noexcept {
  g_kept = 0;
  if (!g_handlers_taken) return;
  GiveBackFatalSignals();
  std::set_terminate(g_former_terminate);
  g_handlers_taken = false;
}

}  // namespace console
