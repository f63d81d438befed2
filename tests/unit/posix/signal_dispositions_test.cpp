/*
 * Checks how SignalDispositions installs handlers for real signals in this process and puts the
 * former ones back. Each test takes some signals with empty handlers, asks the system which
 * handler is installed, gives the signals back and asks again. No signal is raised, since
 * comparing handler addresses is enough.
 */
#include "console/posix/signal_dispositions.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <system_error>

namespace console_test {
namespace {

using console::SignalDispositions;

void HandlerA(int) {}
void HandlerB(int) {}

struct sigaction ActionOf(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  return action;
}

using Handler = void (*)(int);

Handler HandlerOf(int signal) {
  struct sigaction current {};
  // A null new action makes this a query: the installed disposition is copied into `current` and
  // stays in force.
  sigaction(signal, nullptr, &current);
  return current.sa_handler;
}

// Puts SIGUSR1 and SIGUSR2 back to their defaults around each test.
class SignalDispositionsTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    signal(SIGUSR1, SIG_DFL);
    signal(SIGUSR2, SIG_DFL);
  }
};

TEST_F(SignalDispositionsTest, GivesBackInReverseSoTheFirstFormerDispositionWins) {
  SignalDispositions dispositions;
  dispositions.Take({SIGUSR1, SIGUSR2}, ActionOf(HandlerA));
  // SIGUSR1 now has two former dispositions, the default and then HandlerA. Put back in the order
  // of taking, HandlerA would be set last and would stay.
  dispositions.Take({SIGUSR1}, ActionOf(HandlerB));
  EXPECT_EQ(HandlerOf(SIGUSR1), &HandlerB);
  EXPECT_EQ(HandlerOf(SIGUSR2), &HandlerA);
  dispositions.GiveBack();
  EXPECT_EQ(HandlerOf(SIGUSR1), SIG_DFL);
  EXPECT_EQ(HandlerOf(SIGUSR2), SIG_DFL);
  dispositions.GiveBack();  // idempotent
  EXPECT_EQ(HandlerOf(SIGUSR1), SIG_DFL);
}

TEST_F(SignalDispositionsTest, OneSignalAloneCanBeGivenBack) {
  SignalDispositions dispositions;
  dispositions.Take({SIGUSR1, SIGUSR2}, ActionOf(HandlerA));
  dispositions.GiveBack(SIGUSR1);
  EXPECT_EQ(HandlerOf(SIGUSR1), SIG_DFL);
  EXPECT_EQ(HandlerOf(SIGUSR2), &HandlerA);
  dispositions.GiveBack();
  EXPECT_EQ(HandlerOf(SIGUSR2), SIG_DFL);
}

// SIGKILL cannot be caught: the call fails, and what it took before is given back.
TEST_F(SignalDispositionsTest, FailedTakeGivesBackWhatThatCallTookAndThrows) {
  SignalDispositions dispositions;
  dispositions.Take({SIGUSR2}, ActionOf(HandlerB));
  // SIGUSR1 stands before SIGKILL so that there is something to undo, while SIGUSR2 belongs to the
  // earlier call and must keep HandlerB.
  EXPECT_THROW(dispositions.Take({SIGUSR1, SIGKILL}, ActionOf(HandlerA)), std::system_error);
  EXPECT_EQ(HandlerOf(SIGUSR1), SIG_DFL);
  EXPECT_EQ(HandlerOf(SIGUSR2), &HandlerB);
  dispositions.GiveBack();
  EXPECT_EQ(HandlerOf(SIGUSR2), SIG_DFL);
}

}  // namespace
}  // namespace console_test
