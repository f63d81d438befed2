/*
 * Checks that HoldStopEvent blocks close, logoff and shutdown events while a StopHold lives, and
 * lets Ctrl+C and Ctrl+Break through at once. The tests call the handler directly on a second
 * thread, leaving the test thread free to end the hold. Timed waits tell the outcomes apart: 200ms
 * must run out while held, 2s must suffice once released.
 */
#include "installer/windows/stop_hold.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "installer/list_file.hpp"

namespace installer {
namespace {

using namespace std::chrono_literals;

// Windows calls the handler on a thread of its own; so does the test.
std::future<BOOL> RaiseEvent(DWORD event) {
  return std::async(std::launch::async, [event] { return HoldStopEvent(event); });
}

// Removal fails for a handler that is not registered, so its success is the proof; the handler is
// then added again.
bool IsRegistered() {
  if (!SetConsoleCtrlHandler(HoldStopEvent, FALSE)) return false;
  SetConsoleCtrlHandler(HoldStopEvent, TRUE);
  return true;
}

TEST(WindowsStopHold, CloseLogoffAndShutdownWaitForTheHoldsEnd) {
  for (const DWORD event :
       {DWORD{CTRL_CLOSE_EVENT}, DWORD{CTRL_LOGOFF_EVENT}, DWORD{CTRL_SHUTDOWN_EVENT}}) {
    SCOPED_TRACE(event);
    // Declared outside the hold's block because a future from std::async waits for its task when
    // destroyed; inside, it would wait before the hold could end.
    std::future<BOOL> handled;
    {
      const StopHold hold;
      EXPECT_TRUE(IsRegistered());
      handled = RaiseEvent(event);
      EXPECT_EQ(handled.wait_for(200ms), std::future_status::timeout);
    }
    ASSERT_EQ(handled.wait_for(2s), std::future_status::ready);
    EXPECT_FALSE(handled.get()) << "the program's own handler must act on it next";
    EXPECT_FALSE(IsRegistered());
  }
}

TEST(WindowsStopHold, TheBreakPassesAtOnce) {
  const StopHold hold;
  for (const DWORD event : {DWORD{CTRL_C_EVENT}, DWORD{CTRL_BREAK_EVENT}}) {
    std::future<BOOL> handled = RaiseEvent(event);
    ASSERT_EQ(handled.wait_for(2s), std::future_status::ready) << event;
    EXPECT_FALSE(handled.get());
  }
}

TEST(WindowsStopHold, HeldUntilTheLastOfTwoHoldsEnds) {
  std::future<BOOL> handled;
  {
    const StopHold outer;
    {
      const StopHold inner;
      // Raised under both holds, so the end of the inner one alone must not release it.
      handled = RaiseEvent(CTRL_CLOSE_EVENT);
    }
    EXPECT_EQ(handled.wait_for(200ms), std::future_status::timeout);
  }
  EXPECT_EQ(handled.wait_for(2s), std::future_status::ready);
}

TEST(WindowsStopHold, WithoutAHoldNothingWaits) {
  std::future<BOOL> handled = RaiseEvent(CTRL_CLOSE_EVENT);
  EXPECT_EQ(handled.wait_for(2s), std::future_status::ready);
}

}  // namespace
}  // namespace installer
