/*
 * Checks twice that a program left the terminal's pen at its defaults: by the last raw bytes it
 * sent, and by drawing a prompt on the emulated screen and reading the colours of its cells.
 */
#include "support/later_output.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace testing_support {
namespace {

constexpr int kDefaultColour = -1;
constexpr std::string_view kPrompt = "$ ls";
constexpr std::string_view kResetColours = "\x1b[m";

}  // namespace

void ExpectLaterOutputInOwnColours(PtySession& session) {
  const std::string& output = session.Output();
  // The size test comes first because the subtraction would wrap around on shorter output.
  EXPECT_TRUE(
      output.size() >= kResetColours.size() &&
      output.compare(output.size() - kResetColours.size(), std::string::npos, kResetColours) == 0)
      << "the last bytes: "
      << ::testing::PrintToString(output.substr(output.size() > 8 ? output.size() - 8 : 0));
  // Read before the drawing, which moves the cursor; from column 1 the loop then looks at columns
  // 1 to 4.
  const auto [column, row] = session.Cursor();
  session.DrawOnScreen(kPrompt);
  for (int offset = 0; offset < static_cast<int>(kPrompt.size()); ++offset) {
    const ScreenCell cell = session.Cell(column + offset, row);
    EXPECT_EQ(cell.foreground, kDefaultColour) << "column " << column + offset << ", row " << row;
    EXPECT_EQ(cell.background, kDefaultColour) << "column " << column + offset << ", row " << row;
    EXPECT_FALSE(cell.blink) << "column " << column + offset << ", row " << row;
  }
}

}  // namespace testing_support
