// The terminal's background, as each kind of terminal answers the question for it: a light one
// gets every cell on black, a dark one and one that does not say keep their own, and keys typed
// before the answers are all read, in order.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

#include "support/far_end.hpp"
#include "support/later_output.hpp"
#include "support/menu_screen.hpp"
#include "support/pty_session.hpp"
#include "support/screen_steps.hpp"

namespace {

using std::chrono::milliseconds;
using testing_support::ExpectLaterOutputInOwnColours;
using testing_support::ExpectMenuShown;
using testing_support::FarEnd;
using testing_support::PtySession;
using testing_support::Shows;
using testing_support::ShowsAllOnBlack;
using testing_support::ShowsMenu;
using testing_support::ShowsMenuOnBlack;
using testing_support::Widen;
using Clock = std::chrono::steady_clock;

constexpr int kDefaultColour = -1;
// How long the program waits for answers at most (the port's kAnswerWait), and the slack a busy
// machine may add to a start.
constexpr milliseconds kAnswerWait{200};
constexpr milliseconds kStartSlack{800};

TEST(Background, WhiteTerminalGetsEveryCellOnBlackAndItsOwnColoursBackAfterQ) {
  PtySession session({}, testing_support::kWhiteTerminal);
  ASSERT_TRUE(session.WaitFor(ShowsMenuOnBlack)) << session.ScreenText();
  EXPECT_TRUE(ShowsAllOnBlack(session));
  session.Send("u");
  ASSERT_TRUE(session.WaitFor([](const PtySession& s) { return Shows(s, U"Got it?"); }));
  EXPECT_TRUE(ShowsAllOnBlack(session));
  session.Send("y");
  ASSERT_TRUE(session.WaitFor(ShowsMenuOnBlack));
  session.Send("q");
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_TRUE(ShowsAllOnBlack(session));
  ExpectLaterOutputInOwnColours(session);
}

// A dark terminal and one that knows no colour question keep their own background, and neither
// waits for the limit: the device attributes end the wait.
TEST(Background, DarkOrSilentAboutItsColourKeepsItsOwnWithoutTheWait) {
  for (const FarEnd& far_end :
       {testing_support::kBlackTerminal, testing_support::kAttributesOnlyTerminal}) {
    SCOPED_TRACE(far_end.background.empty() ? "attributes only" : "black");
    const Clock::time_point start = Clock::now();
    PtySession session({}, far_end);
    ASSERT_TRUE(session.WaitFor(ShowsMenu)) << session.ScreenText();
    EXPECT_LT(Clock::now() - start, kAnswerWait - milliseconds{20});
    ExpectMenuShown(session);
    EXPECT_EQ(session.Cell(80, 25).background, kDefaultColour);
    session.Send("q");
    EXPECT_EQ(session.WaitForExit(), 0);
  }
}

// A terminal that answers nothing at all: the first frame comes once the limit has passed.
TEST(Background, SilentTerminalGetsTheFirstFrameAfterTheLimit) {
  const Clock::time_point start = Clock::now();
  PtySession session({}, testing_support::kSilentTerminal);
  ASSERT_TRUE(session.WaitFor(ShowsMenu)) << session.ScreenText();
  const auto took = Clock::now() - start;
  EXPECT_GE(took, kAnswerWait);
  EXPECT_LT(took, kAnswerWait + kStartSlack);
  session.Send("q");
  EXPECT_EQ(session.WaitForExit(), 0);
}

// Keys typed as the questions go out come before the answers; every one is read, in order.
TEST(Background, KeysTypedBeforeTheAnswersAreAllReadInOrder) {
  FarEnd typing = testing_support::kWhiteTerminal;
  typing.typed_before = "cab\rcd\r";
  PtySession session({}, typing);
  ASSERT_TRUE(session.WaitFor([](const PtySession& s) {
    return Shows(s, Widen(testing_support::kConfirmQuestion));
  })) << session.ScreenText();
  EXPECT_TRUE(Shows(session, U"ab"));
  EXPECT_TRUE(Shows(session, U"cd"));
  EXPECT_TRUE(ShowsAllOnBlack(session));
}

// Stopped, the terminal gets its own colours back, and continued, the whole screen again on black.
TEST(Background, StopGivesTheColoursBackAndTheContinueTheBlack) {
  PtySession session({}, testing_support::kWhiteTerminal);
  ASSERT_TRUE(session.WaitFor(ShowsMenuOnBlack)) << session.ScreenText();
  ASSERT_EQ(kill(session.pid(), SIGTSTP), 0);
  ASSERT_TRUE(session.WaitForStop());
  ExpectLaterOutputInOwnColours(session);
  session.DrawOnScreen("\x1b[2J");
  ASSERT_EQ(kill(session.pid(), SIGCONT), 0);
  EXPECT_TRUE(session.WaitFor(ShowsMenuOnBlack)) << session.ScreenText();
  EXPECT_TRUE(ShowsAllOnBlack(session));
}

}  // namespace
