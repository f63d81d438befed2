#include "console/terminal_guard.hpp"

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

constexpr std::array<int, 5> kFatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Written only while `g_kept` is false; read by the handlers only while it is true.
int g_fd = -1;
termios g_modes{};
volatile sig_atomic_t g_kept = 0;

std::array<struct sigaction, kFatalSignals.size()> g_former_actions{};
bool g_handlers_taken = false;
std::terminate_handler g_former_terminate = nullptr;

void GiveBackFatalSignal(int signal_number) noexcept {
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (kFatalSignals[i] == signal_number) sigaction(signal_number, &g_former_actions[i], nullptr);
  }
}

// A fault the kernel raised comes back by itself when the faulting instruction runs again, with
// its own details for the former handler; a signal sent by a program is sent once more.
void PassOnFatalSignal(int signal_number, siginfo_t* info, void*) {
  RestoreTerminalModes();
  GiveBackFatalSignal(signal_number);
  if (info == nullptr || info->si_code <= 0) raise(signal_number);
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
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    if (sigaction(kFatalSignals[i], &action, &g_former_actions[i]) != 0) {
      const int error = errno;
      for (std::size_t j = 0; j < i; ++j)
        sigaction(kFatalSignals[j], &g_former_actions[j], nullptr);
      throw std::system_error(error, std::generic_category(), "sigaction");
    }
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
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], &g_former_actions[i], nullptr);
  }
  std::set_terminate(g_former_terminate);
  g_handlers_taken = false;
}

}  // namespace console
