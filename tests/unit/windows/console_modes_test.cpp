#include "console/windows/console_modes.hpp"

#include <gtest/gtest.h>
#include <windows.h>

namespace console {
namespace {

constexpr DWORD kQuickEdit = ENABLE_QUICK_EDIT_MODE | ENABLE_INSERT_MODE | ENABLE_EXTENDED_FLAGS;

// The run's modes change what the keys and the bell need and keep the rest of the user's setup.
TEST(ConsoleModes, TheRunsInputModeTakesKeysRawAndKeepsTheRest) {
  const struct {
    DWORD former;
    DWORD raw;
  } rows[] = {
      // A console's default: processed, line and echo input with quick edit.
      {ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT |
           kQuickEdit,
       ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | kQuickEdit},
      // Left behind by a program that read terminal sequences.
      {ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_WINDOW_INPUT, ENABLE_WINDOW_INPUT},
      {0, ENABLE_WINDOW_INPUT},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(RawInputMode(row.former), row.raw) << std::hex << row.former;
  }
}

TEST(ConsoleModes, TheRunsOutputModeSoundsTheBellAndKeepsTheRest) {
  EXPECT_EQ(BellOutputMode(ENABLE_WRAP_AT_EOL_OUTPUT),
            DWORD{ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT});
  EXPECT_EQ(BellOutputMode(ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING),
            DWORD{ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING});
}

}  // namespace
}  // namespace console
