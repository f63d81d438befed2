#include "console/end_hold.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <future>

#include "console/windows/control_handler.hpp"
#include "console/windows/end_hold.hpp"

namespace console {
namespace {

using namespace std::chrono_literals;

// The control handler waits on a thread the system gives it; so does the test.
std::future<void> WaitOnAnotherThread() {
  return std::async(std::launch::async, [] { WaitWhileEndHeld(); });
}

TEST(WindowsEndHold, AWaitEndsWithTheHold) {
  std::future<void> waited;
  {
    const EndHold hold;
    waited = WaitOnAnotherThread();
    EXPECT_EQ(waited.wait_for(200ms), std::future_status::timeout);
  }
  EXPECT_EQ(waited.wait_for(2s), std::future_status::ready);
}

TEST(WindowsEndHold, HeldUntilTheLastOfTwoHoldsEnds) {
  std::future<void> waited;
  {
    const EndHold outer;
    {
      const EndHold inner;
      waited = WaitOnAnotherThread();
    }
    EXPECT_EQ(waited.wait_for(200ms), std::future_status::timeout);
  }
  EXPECT_EQ(waited.wait_for(2s), std::future_status::ready);
}

TEST(WindowsEndHold, WithoutAHoldNothingWaits) {
  EXPECT_EQ(WaitOnAnotherThread().wait_for(2s), std::future_status::ready);
}

// The break is no end from outside: the handler takes it at once, hold or not.
TEST(WindowsEndHold, TheBreakPassesAtOnce) {
  const EndHold hold;
  for (const DWORD event : {DWORD{CTRL_C_EVENT}, DWORD{CTRL_BREAK_EVENT}}) {
    std::future<BOOL> handled =
        std::async(std::launch::async, [event] { return HandleControlEvent(event); });
    ASSERT_EQ(handled.wait_for(2s), std::future_status::ready) << event;
    EXPECT_TRUE(handled.get());
  }
}

}  // namespace
}  // namespace console
