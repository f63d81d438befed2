// Ways the program can die with the terminal in raw mode, each in a child process holding an open
// port on a pseudo-terminal; the parent checks what the child left behind.

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <exception>
#include <functional>
#include <string>

#include "console/break_flag.hpp"
#include "console/posix/end_signals.hpp"
#include "console/posix/tty_port.hpp"
#include "support/terminal_modes.hpp"

namespace console {
namespace {

// A PROT_NONE page allows no access, so the store raises a real SIGSEGV, and `volatile` keeps the
// compiler from dropping it. If the mapping fails, exit code 3 fails the case, which expects death
// by a signal.
void WriteThroughProtectedPage() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (page == MAP_FAILED) _exit(3);
  *static_cast<volatile int*>(page) = 1;
}

void TerminateWithUncaughtException() noexcept { std::terminate(); }

// The sanitizers' own handlers report faults and exit instead of dying by the signal.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kSanitizerTakesFaults = true;
#else
constexpr bool kSanitizerTakesFaults = false;
#endif

// `exit_code` chooses the check: from 0 up, the child must exit with that code and `signal_number`
// is not looked at.
struct Ending {
  std::string name;
  std::function<void()> end;
  int exit_code;  // expected exit code, or -1 when the child must die by `signal_number`
  int signal_number;
};

class TerminalGuardTest : public ::testing::TestWithParam<Ending> {};

TEST_P(TerminalGuardTest, LeavesTheTerminalModesAsFound) {
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child inherits the slave descriptor and the parameter through the fork, so it can open the
  // port on the same terminal and run its ending there.
  if (child == 0) {
    BreakFlag flag;
    TtyPort port(slave, slave, flag);
    TakeOverEndSignals();
    port.Open();
    GetParam().end();
    // Reached when the ending returns, which no case expects, so 0 matches none of them. `_exit`
    // also skips the destructors, so a port destroyed on the way out cannot restore the modes and
    // hide a failure.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);

  if (GetParam().exit_code >= 0) {
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), GetParam().exit_code);
  } else if (kSanitizerTakesFaults && GetParam().signal_number != SIGABRT) {
    // With a sanitizer the way of dying is not fixed, so any end but a clean exit with 0 passes.
    // SIGABRT is left out of this and is still checked exactly.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  } else {
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), GetParam().signal_number);
  }
  // The parent kept its own slave descriptor open, so the modes can still be read after the child
  // is gone.
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  testing_support::ExpectSameModes(after, before);
  close(master);
  close(slave);
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOut, TerminalGuardTest,
    ::testing::Values(Ending{"StopSignalTerm", [] { raise(SIGTERM); }, 255, 0},
                      Ending{"StopSignalHangUp", [] { raise(SIGHUP); }, 255, 0},
                      Ending{"SegmentationFault", WriteThroughProtectedPage, -1, SIGSEGV},
                      Ending{"SignalSentByAnotherProgram", [] { raise(SIGBUS); }, -1, SIGBUS},
                      Ending{"Abort", [] { std::abort(); }, -1, SIGABRT},
                      Ending{"Quit", [] { raise(SIGQUIT); }, -1, SIGQUIT},
                      Ending{"UserSignal", [] { raise(SIGUSR1); }, -1, SIGUSR1},
                      Ending{"CpuTimeLimit", [] { raise(SIGXCPU); }, -1, SIGXCPU},
                      Ending{"RealTimeSignal", [] { raise(SIGRTMIN + 2); }, -1, SIGRTMIN + 2},
                      Ending{"Terminate", TerminateWithUncaughtException, -1, SIGABRT}),
    [](const ::testing::TestParamInfo<Ending>& ending) { return ending.param.name; });

}  // namespace
}  // namespace console
