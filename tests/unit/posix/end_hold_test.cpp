/*
 * Tests that console::EndHold keeps ending signals waiting while an object of it lives, and lets
 * them through once the last one is gone. The fixture counts SIGHUP in a handler, so a test can
 * raise it and see when it arrives; for SIGTERM and SIGINT the tests read the signal mask.
 */
#include "console/end_hold.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>

namespace console_test {
namespace {

using console::EndHold;

volatile std::sig_atomic_t hangups_seen = 0;

void CountHangup(int) { hangups_seen = hangups_seen + 1; }

bool IsBlocked(int signal) {
  sigset_t mask;
  // With a null set the call changes nothing and only reads the mask.
  sigprocmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

void SetBlocked(int signal, bool blocked) {
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal);
  sigprocmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &one, nullptr);
}

// SIGHUP counted instead of ending the test, and its disposition put back after each test.
class PosixEndHold : public ::testing::Test {
 protected:
  void SetUp() override {
    hangups_seen = 0;
    struct sigaction counting {};
    counting.sa_handler = CountHangup;
    sigemptyset(&counting.sa_mask);
    sigaction(SIGHUP, &counting, &previous_);
  }
  void TearDown() override { sigaction(SIGHUP, &previous_, nullptr); }

 private:
  struct sigaction previous_ {};
};

TEST_F(PosixEndHold, AnEndingSignalWaitsUntilTheLastOfTwoHoldsEnds) {
  {
    const EndHold outer;
    {
      const EndHold inner;
      raise(SIGHUP);
    }
    EXPECT_EQ(hangups_seen, 0);
    EXPECT_TRUE(IsBlocked(SIGTERM));
    EXPECT_TRUE(IsBlocked(SIGINT));
  }
  // Unblocking delivers the pending SIGHUP before the outer hold's destructor is done, so the
  // count is already 1.
  EXPECT_EQ(hangups_seen, 1);
  EXPECT_FALSE(IsBlocked(SIGTERM));
  EXPECT_FALSE(IsBlocked(SIGINT));
}

TEST_F(PosixEndHold, HoldsOneAfterAnotherEachHoldTheSignal) {
  for (int hold = 1; hold <= 2; ++hold) {
    {
      const EndHold held;
      raise(SIGHUP);
      EXPECT_EQ(hangups_seen, hold - 1);
    }
    EXPECT_EQ(hangups_seen, hold);
  }
}

TEST_F(PosixEndHold, ASignalBlockedBeforeTheHoldStaysBlockedAfterIt) {
  SetBlocked(SIGTERM, true);
  { const EndHold hold; }
  EXPECT_TRUE(IsBlocked(SIGTERM));
  EXPECT_FALSE(IsBlocked(SIGINT));
  // The fixture restores the SIGHUP disposition but not the mask, so the test undoes its own
  // block.
  SetBlocked(SIGTERM, false);
}

}  // namespace
}  // namespace console_test
