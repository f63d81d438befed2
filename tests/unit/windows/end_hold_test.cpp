#include "console/end_hold.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "console/windows/control_handler.hpp"
#include "console/windows/end_hold.hpp"

namespace console {
namespace {

using namespace std::chrono_literals;

// The control handler bars the end on a thread the system gives it; so does the test, and lifts
// the bar again at once, where the handler would end the program.
std::future<void> BarOnAnotherThread() {
  return std::async(std::launch::async, [] { const EndBar bar; });
}

TEST(WindowsEndHold, AnEndWaitsForTheHold) {
  std::future<void> barred;
  {
    const EndHold hold;
    barred = BarOnAnotherThread();
    EXPECT_EQ(barred.wait_for(200ms), std::future_status::timeout);
  }
  EXPECT_EQ(barred.wait_for(2s), std::future_status::ready);
}

TEST(WindowsEndHold, AnEndWaitsUntilTheLastOfTwoHoldsEnds) {
  std::future<void> barred;
  {
    const EndHold outer;
    {
      const EndHold inner;
      barred = BarOnAnotherThread();
    }
    EXPECT_EQ(barred.wait_for(200ms), std::future_status::timeout);
  }
  EXPECT_EQ(barred.wait_for(2s), std::future_status::ready);
}

TEST(WindowsEndHold, WithoutAHoldNothingWaits) {
  EXPECT_EQ(BarOnAnotherThread().wait_for(2s), std::future_status::ready);
}

// Once an end is under way, a change to a file does not start: its hold waits for the end.
TEST(WindowsEndHold, AHoldWaitsWhileAnEndIsUnderWay) {
  std::future<void> held;
  {
    const EndBar bar;
    held = std::async(std::launch::async, [] { const EndHold hold; });
    EXPECT_EQ(held.wait_for(200ms), std::future_status::timeout);
  }
  EXPECT_EQ(held.wait_for(2s), std::future_status::ready);
}

// The program's thread takes holds one after another while the handler's thread bars the end
// again and again: whenever a bar stands, no hold is alive, and none starts under it.
TEST(WindowsEndHold, NoHoldIsAliveWhileAnEndIsUnderWay) {
  std::atomic<bool> in_hold{false};
  std::atomic<bool> done{false};
  std::future<int> holds = std::async(std::launch::async, [&] {
    int count = 0;
    while (!done) {
      const EndHold hold;
      in_hold = true;
      std::this_thread::yield();
      in_hold = false;
      ++count;
    }
    return count;
  });
  int seen_in_hold = 0;
  for (int round = 0; round < 2000; ++round) {
    const EndBar bar;
    seen_in_hold += in_hold ? 1 : 0;
    std::this_thread::yield();
    seen_in_hold += in_hold ? 1 : 0;
  }
  done = true;
  ASSERT_EQ(holds.wait_for(5s), std::future_status::ready);
  EXPECT_GT(holds.get(), 0);
  EXPECT_EQ(seen_in_hold, 0);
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
