// The Windows exe under wine in a pseudo-terminal: the menu as wine draws the console into the
// terminal, and the ways the program ends from it.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <ostream>
#include <string>

#include "e2e/windows/wine_console.hpp"
#include "support/menu_screen.hpp"
#include "support/pty_session.hpp"

namespace testing_support {
namespace {

constexpr auto kStart = std::chrono::seconds(20);  // wine's own start comes first
constexpr int kDefaultColour = -1;

class WineMenuTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.WaitFor(WaitsAtMenu, kStart))
        << "no menu; row 8: " << testing::PrintToString(session_.RowText(8));
  }

  PtySession session_;
};

TEST_F(WineMenuTest, ShowsEachLineAtItsPlaceInItsColourWithTheCursorBelow) {
  ExpectMenuShown(session_);
  // The screen is cleared in the background the console had.
  EXPECT_EQ(session_.Cell(1, 1).background, kDefaultColour);
  EXPECT_EQ(session_.Cell(80, 25).background, kDefaultColour);
}

struct EndCase {
  const char* name;
  std::string keys;
};

void PrintTo(const EndCase& end, std::ostream* out) { *out << end.name; }

class WineMenuEndTest : public WineMenuTest, public testing::WithParamInterface<EndCase> {};

// PgDn arrives as the PC's code 0 and scan code 81, the code of Q.
TEST_P(WineMenuEndTest, EndsWithExitCode0AndLeavesTheMenu) {
  session_.Send(GetParam().keys);
  EXPECT_EQ(session_.WaitForExit(kStart), 0);
  EXPECT_TRUE(ShowsMenu(session_));
}

INSTANTIATE_TEST_SUITE_P(Keys, WineMenuEndTest,
                         testing::Values(EndCase{"UpperQ", "Q"}, EndCase{"LowerQ", "q"},
                                         EndCase{"PgDn", "\x1b[6~"}),
                         [](const testing::TestParamInfo<EndCase>& end) { return end.param.name; });

// Wine turns an interrupt of its process into the console's Ctrl-C event, which another program
// sent: it counts as the break key.
TEST_F(WineMenuTest, OutsideInterruptIsTheBreakKeyAndEndsWith255) {
  ASSERT_EQ(kill(session_.pid(), SIGINT), 0);
  EXPECT_EQ(session_.WaitForExit(kStart), 255);
  EXPECT_TRUE(ShowsMenuAbove(session_, U"^C")) << testing::PrintToString(session_.RowText(15));
}

}  // namespace
}  // namespace testing_support
