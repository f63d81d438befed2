#include "console/windows/control_handler.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "console/break_flag.hpp"
#include "console/windows/break_watch.hpp"
#include "console/windows/owned_handle.hpp"

namespace console {
namespace {

bool IsSignalled(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }

// A console's break watch, as an open port keeps it.
class WatchedBreak : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wake_.IsValid());
    WatchBreakKey(flag_, wake_.Get());
  }
  void TearDown() override { UnwatchBreakKey(); }

  BreakFlag flag_;
  OwnedHandle wake_{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
};

// Ctrl-Break, and Ctrl-C sent by another program (the key itself is a character, with processed
// input off), are the break key. The system calls the handler on a thread of its own.
TEST_F(WatchedBreak, BreakAndOutsideCtrlCSetTheFlagAndWakeTheRead) {
  for (const DWORD event : {DWORD{CTRL_BREAK_EVENT}, DWORD{CTRL_C_EVENT}}) {
    BOOL handled = FALSE;
    std::thread handler_thread([&] { handled = HandleControlEvent(event); });
    handler_thread.join();
    EXPECT_TRUE(handled) << event;
    EXPECT_TRUE(flag_.Take()) << event;
    EXPECT_TRUE(IsSignalled(wake_.Get())) << event;
    EXPECT_FALSE(IsSignalled(wake_.Get())) << "one wake for one break, event " << event;
  }
}

// A read already waiting on the event is woken by the break.
TEST_F(WatchedBreak, ABreakWakesAWaitingRead) {
  std::thread handler_thread([] {
    Sleep(50);
    HandleControlEvent(CTRL_BREAK_EVENT);
  });
  EXPECT_EQ(WaitForSingleObject(wake_.Get(), 5000), WAIT_OBJECT_0);
  handler_thread.join();
  EXPECT_TRUE(flag_.IsSet());
}

TEST_F(WatchedBreak, ABreakAfterTheConsoleClosedTouchesNothingAndIsTakenAnyway) {
  UnwatchBreakKey();
  EXPECT_TRUE(HandleControlEvent(CTRL_BREAK_EVENT));
  EXPECT_TRUE(HandleControlEvent(CTRL_C_EVENT));
  EXPECT_FALSE(flag_.IsSet());
  EXPECT_FALSE(IsSignalled(wake_.Get()));
}

TEST(ControlHandler, EventsItDoesNotKnowGoToTheNextHandler) {
  EXPECT_FALSE(HandleControlEvent(7));
  EXPECT_FALSE(HandleControlEvent(1000));
}

// Closing the console, logging off and shutting down end the program at once with 255, from the
// handler's thread, writing nothing.
TEST(ControlHandlerDeathTest, TheSystemsDemandToStopEndsWith255) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const DWORD event :
       {DWORD{CTRL_CLOSE_EVENT}, DWORD{CTRL_LOGOFF_EVENT}, DWORD{CTRL_SHUTDOWN_EVENT}}) {
    EXPECT_EXIT(
        {
          std::thread handler_thread([event] { HandleControlEvent(event); });
          handler_thread.join();
        },
        ::testing::ExitedWithCode(255), "^$")
        << event;
  }
}

}  // namespace
}  // namespace console
