#include "console/console.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "console/pc_keys.hpp"
#include "console/platform_port.hpp"
#include "console/screen_model.hpp"
#include "unit/console_scenes.hpp"
#include "unit/fake_platform_port.hpp"
#include "unit/fake_program_end.hpp"
#include "unit/platform_screen.hpp"
#include "unit/sent_update.hpp"

namespace console_test {
namespace {

using console::Attribute;
using console::Cell;
using console::Console;
using console::PcKey;
using console::Position;
using std::chrono::milliseconds;
using Call = FakePlatformPort::Call;

constexpr Attribute kGreen{2, false};
constexpr Attribute kYellow{14, false};

// A console on a fake platform, neither opened nor cleared, with what the shared scenes script.
struct Rig {
  explicit Rig(console::ScreenSize reported = {}, console::ScreenSize shown = {})
      : port(reported, shown) {}

  void Type(std::string_view text) { port.Type(text); }
  void HangUp() { port.HangUp(); }
  void Interrupt(std::function<void()> happening) { port.Interrupt(std::move(happening)); }
  void Resume(std::function<void()> happening) { port.Resume(std::move(happening)); }
  void FailOutput() { port.FailShows(); }
  void LeaveToOthers() { port.LeaveToOthers(); }
  void PressBreakKey() { break_flag.Set(); }

  FakePlatformPort port;
  console::BreakFlag break_flag;
  FakeProgramEnd end;
  Console console{port, break_flag, end};
};

// The characters of a row as the platform shows it, trailing blanks left off.
std::string TextOf(const PlatformScreen& screen, int row) {
  const std::string text = screen.Row(row);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

void ExpectCursorAt(const PlatformScreen& screen, int column, int row) {
  EXPECT_EQ(screen.Cursor().column, column);
  EXPECT_EQ(screen.Cursor().row, row);
}

// An opened console on a cleared 80 by 25 screen, with the updates so far forgotten.
class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    console.OpenConsole();
    console.ClearScreen();
    console.Pause(milliseconds{0});  // shows the clear
    port.ForgetUpdates();
  }

  std::string Row(int row) const { return TextOf(port.Screen(), row); }
  const Cell& At(int column, int row) const { return port.Screen().At(Position{column, row}); }
  void ExpectCursorAt(int column, int row) const {
    console_test::ExpectCursorAt(port.Screen(), column, row);
  }
  void PressBreakKey() { break_flag.Set(); }

  Rig rig;
  FakePlatformPort& port = rig.port;
  console::BreakFlag& break_flag = rig.break_flag;
  Console& console = rig.console;
};

// --- Opening and closing ---

TEST(ConsoleOpen, ShowsNothingAndForgetsAnEarlierBreak) {
  Rig rig;
  rig.break_flag.Set();
  rig.console.OpenConsole();
  EXPECT_EQ(rig.port.Calls(), std::vector<Call>{Call::kOpen});
  EXPECT_FALSE(rig.break_flag.IsSet());
}

TEST(ConsoleOpen, ClosingBeforeAnyOutputShowsNothing) {
  Rig rig;
  rig.console.OpenConsole();
  rig.console.CloseConsole();
  EXPECT_EQ(rig.port.Calls(), (std::vector<Call>{Call::kOpen, Call::kClose}));
}

TEST(ConsoleOpen, ClosingAfterAClearLeavesTheCursorAtTheModels) {
  Rig rig;
  rig.console.OpenConsole();
  rig.console.ClearScreen();
  rig.console.CloseConsole();
  ExpectCursorAt(rig.port.Screen(), 1, 1);
  EXPECT_EQ(rig.port.Calls().back(), Call::kClose);
}

// The screen others left is not cleared: only the cells written go out, with the cursor.
TEST(ConsoleOpen, FirstOutputShowsOnlyTheCellsWritten) {
  Rig rig;
  rig.console.OpenConsole();
  rig.console.PutLine("A");
  rig.console.PutLine("B");
  rig.console.Pause(milliseconds{0});
  ASSERT_EQ(rig.port.Updates().size(), 1u);
  EXPECT_EQ(SentOf(rig.port.Updates()[0]),
            (Sent{.runs = {{.start = {1, 1}, .text = "A"}, {.start = {1, 2}, .text = "B"}},
                  .cursor = {1, 3}}));
  EXPECT_EQ(rig.port.Screen().At(Position{2, 1}), kLeftByOthers);
}

class ConsoleSize : public testing::TestWithParam<scenes::SizeCase> {};

TEST_P(ConsoleSize, IsReadAtOpenWith80By25WhereNoneIsReported) {
  const console::ScreenSize used = GetParam().used;
  Rig rig(GetParam().reported, used);
  rig.console.OpenConsole();
  scenes::MoveToTheLastCellAndPastIt(rig.console, used);
  ExpectCursorAt(rig.port.Screen(), used.columns, used.rows);

  scenes::PutLineFromTheLastColumn(rig.console, used.columns);
  EXPECT_EQ(rig.port.Screen().At(Position{used.columns, 1}).character, 'a');
  EXPECT_EQ(TextOf(rig.port.Screen(), 2), "b");
}

INSTANTIATE_TEST_SUITE_P(Reported, ConsoleSize, testing::ValuesIn(scenes::kSizeCases));

// The close shows what is still waiting and adds nothing of its own: no clear, no move.
TEST_F(ConsoleTest, CloseShowsOnlyWhatWaitsAndIsSafeTwice) {
  console.SetForeground(14);
  console.PutLine("shown");
  console.Pause(milliseconds{0});
  port.ForgetUpdates();
  console.PutLine("last words");
  console.CloseConsole();
  console.CloseConsole();
  ASSERT_EQ(port.Updates().size(), 1u);
  EXPECT_EQ(SentOf(port.Updates()[0]),
            (Sent{.runs = {{.start = {1, 2}, .text = "last words"}}, .cursor = {1, 3}}));
  EXPECT_EQ(port.CountOf(Call::kClose), 1u);
  EXPECT_EQ(port.Calls().back(), Call::kClose);
  EXPECT_EQ(Row(2), "last words");
  EXPECT_EQ(At(1, 2).attribute, kYellow);
}

// The display is gone at the first wait after the drawing: the program ends before reading or
// sleeping, and nothing more is shown, not even at the close.
TEST(ConsoleFailedShow, EndsAtTheNextWaitWithoutShowingMore) {
  for (const auto& [name, wait] : scenes::kWaits) {
    SCOPED_TRACE(name);
    Rig rig;
    rig.console.OpenConsole();
    EXPECT_EQ(scenes::PutLineThatCannotBeShown(rig), std::nullopt);
    EXPECT_EQ(rig.port.CountOf(Call::kShow), 0u);
    // Named in the capture: clang 14, which clang-tidy 14 parses with, cannot capture a structured
    // binding.
    EXPECT_EQ(ExitCodeOf([&rig, run = wait] { run(rig.console); }), 255);
    rig.console.CloseConsole();
    EXPECT_EQ(rig.port.Calls(), (std::vector<Call>{Call::kOpen, Call::kShow, Call::kClose}));
  }
}

// --- Output ---

TEST_F(ConsoleTest, MoveCursorIgnoresPositionsOffTheScreen) {
  console.MoveCursor(10, 10);
  for (const auto& [column, row] : {std::pair{0, 5}, {5, 0}, {81, 5}, {5, 26}, {0, 0}}) {
    console.MoveCursor(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row));
  }
  EXPECT_TRUE(port.Updates().empty());
  console.Pause(milliseconds{0});
  ExpectCursorAt(10, 10);
  console.PutLine("x");
  console.Pause(milliseconds{0});
  EXPECT_EQ(At(10, 10).character, 'x');
}

// Clears, moves, colours and lines gather until the program waits or ends, then go out in one
// update just before the read, the sleep or the close, with the cursor where the model's is.
TEST_F(ConsoleTest, DrawingGoesOutInOneUpdateJustBeforeEachWaitAndTheClose) {
  // The cursor's column and row, and rows 3 and 6.
  using Seen = std::tuple<int, int, std::string, std::string>;
  const auto look = [&] {
    const PlatformScreen& screen = port.Screen();
    return Seen{screen.Cursor().column, screen.Cursor().row, TextOf(screen, 3), TextOf(screen, 6)};
  };
  Seen at_read;
  Seen at_sleep;

  console.MoveCursor(5, 3);
  console.PutLine("one");
  console.MoveCursor(7, 9);
  EXPECT_TRUE(port.Updates().empty());
  port.Type("k", [&] { at_read = look(); });
  EXPECT_EQ(console.GetKey(), 'k');
  EXPECT_EQ(at_read, (Seen{7, 9, "    one", ""}));

  console.ClearScreen();
  console.MoveCursor(1, 6);
  console.PutLine("two");
  console.MoveCursor(20, 12);
  port.DuringSleep([&] { at_sleep = look(); });
  console.Pause(milliseconds{500});
  EXPECT_EQ(at_sleep, (Seen{20, 12, "", "two"}));

  console.MoveCursor(1, 3);
  console.PutLine("three");
  console.MoveCursor(30, 15);
  console.CloseConsole();
  EXPECT_EQ(look(), (Seen{30, 15, "three", "two"}));
  // After the open and the update of the fixture's clear.
  EXPECT_EQ(port.Calls(),
            (std::vector<Call>{Call::kOpen, Call::kShow, Call::kShow, Call::kRead, Call::kShow,
                               Call::kSleep, Call::kShow, Call::kClose}));
}

// Lines of any length, cut into pieces between break checks or not, show nothing until the wait
// and then go out together.
TEST_F(ConsoleTest, EverythingDrawnBetweenTwoWaitsIsOneUpdate) {
  for (const std::size_t length : {0u, 1u, 126u, 127u, 128u, 255u}) {
    const std::size_t before = port.CountOf(Call::kShow);
    console.ClearScreen();
    console.PutLine(std::string(length, 'w'));
    console.SetForeground(static_cast<std::uint8_t>(length % 16));
    console.MoveCursor(1, 10);
    console.PutLine(std::string(length, 'v'));
    EXPECT_EQ(port.CountOf(Call::kShow), before) << "lines of " << length;
    console.Pause(milliseconds{0});
    EXPECT_EQ(port.CountOf(Call::kShow), before + 1) << "lines of " << length;
  }
}

TEST_F(ConsoleTest, LineOf80CharactersWrapsAtOnceAndSkipsTheNextRow) {
  scenes::PutKeptRow(console);
  scenes::PutLineOf80(console);
  EXPECT_EQ(Row(5), std::string(80, 'x'));
  EXPECT_EQ(Row(6), "keep");
  ExpectCursorAt(1, 7);
}

TEST_F(ConsoleTest, LineOnTheBottomRowScrollsTheScreenUp) {
  for (int row = 1; row <= 24; ++row) {
    console.PutLine("row " + std::to_string(row));
  }
  console.SetForeground(14);
  console.PutLine("last");
  console.Pause(milliseconds{0});
  EXPECT_EQ(Row(1), "row 2");
  EXPECT_EQ(Row(23), "row 24");
  EXPECT_EQ(Row(24), "last");
  EXPECT_EQ(At(1, 24).attribute, kYellow);
  EXPECT_EQ(Row(25), "");
  ExpectCursorAt(1, 25);
}

// The character goes where the scrolls have moved it. They moved only blanks, so they are left out.
TEST_F(ConsoleTest, BottomRightCellScrollsAtOnce) {
  scenes::PutLineInTheBottomRightCell(console);
  ASSERT_EQ(port.Updates().size(), 1u);
  EXPECT_EQ(SentOf(port.Updates()[0]),
            (Sent{.runs = {{.start = {80, 23}, .text = "Z"}}, .cursor = {1, 25}}));
  EXPECT_EQ(Row(24), "");
}

TEST_F(ConsoleTest, ShortLineOverALongerOneReplacesOnlyItsOwnCells) {
  console.MoveCursor(1, 3);
  console.PutLine("Hello, world");
  console.MoveCursor(1, 3);
  console.PutLine("Bye");
  console.Pause(milliseconds{0});
  EXPECT_EQ(Row(3), "Byelo, world");
}

TEST_F(ConsoleTest, ClearInYellowBlanksTheScreenAndLaterTextIsYellow) {
  scenes::PutOldTextThenTakeYellow(console);
  scenes::ClearAndPutNewLine(console);
  EXPECT_EQ(Row(1), "new");
  for (int row = 2; row <= 25; ++row) {
    EXPECT_EQ(Row(row), "") << "row " << row;
  }
  EXPECT_EQ(At(1, 1).attribute, kYellow);
  EXPECT_EQ(At(1, 2).attribute, kYellow);  // the blank the cursor ends on
}

// A screen that comes back as a difference (a message's row blanked) leaves the message's colour
// in force; the clear of the next screen still goes out in the colour in force at that clear.
TEST_F(ConsoleTest, ClearGoesOutInTheColourInForceAtTheClear) {
  scenes::DrawRowsWithAMessageThenWithout(console);
  ASSERT_EQ(Row(16), "");
  port.ForgetUpdates();

  scenes::ClearAndPutNextInLightMagenta(console);
  ASSERT_EQ(port.Updates().size(), 1u);
  EXPECT_TRUE(port.Updates()[0].clear);
  EXPECT_EQ(port.Updates()[0].clear_attribute, kGreen);
  EXPECT_EQ(At(1, 1).attribute, (Attribute{13, false}));
  for (const auto& [column, row] : {std::pair{5, 1}, {1, 2}, {80, 25}}) {
    EXPECT_EQ(At(column, row).attribute, kGreen) << column << "," << row;
  }
}

TEST_F(ConsoleTest, BellBackspaceReturnAndLineFeedInATextFollowTheWritingRule) {
  console.PutLine("AB\bC\rD\nE\aF");
  console.Pause(milliseconds{0});
  EXPECT_EQ(Row(1), "DC");
  EXPECT_EQ(Row(2), " EF");
  EXPECT_EQ(port.Screen().Bells(), 1);
  ExpectCursorAt(1, 3);
}

// Only bell, backspace, carriage return and line feed act; every other byte is a character.
TEST_F(ConsoleTest, OtherControlAndHighBytesAreWrittenAsCharacters) {
  const std::string bytes("\x00\x01\x09\x1b[2J\x7f\x80\xb3\xff", 11);
  console.PutLine(bytes);
  console.Pause(milliseconds{0});
  for (int column = 1; column <= 11; ++column) {
    EXPECT_EQ(At(column, 1).character,
              static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(column - 1)]))
        << "column " << column;
  }
  ExpectCursorAt(1, 2);
}

// --- Keys ---

TEST_F(ConsoleTest, KeysComeAsPressedWithNothingShown) {
  port.Type("aZ\x03\x1a\t\r\b");
  std::vector<int> keys(7);
  for (int& key : keys) key = console.GetKey();
  EXPECT_EQ(keys, (std::vector<int>{'a', 'Z', 3, 26, 9, 13, 8}));
  EXPECT_TRUE(port.Updates().empty());
}

// Taking the scan code is no wait, so what is drawn before it stays until the next wait.
TEST_F(ConsoleTest, ExtendedKeyGivesZeroThenItsScanCodeWithoutReadingOrShowing) {
  for (const int scan : {81, 73, 67}) {
    port.Press({PcKey::Extended(static_cast<std::uint8_t>(scan))});
    EXPECT_EQ(console.GetKey(), 0) << scan;
    console.PutLine("redrawn");
    const std::size_t reads = port.CountOf(Call::kRead);
    const std::size_t shows = port.CountOf(Call::kShow);
    EXPECT_EQ(console.GetKey(), scan);
    EXPECT_EQ(port.CountOf(Call::kRead), reads);
    EXPECT_EQ(port.CountOf(Call::kShow), shows);
  }
}

TEST_F(ConsoleTest, SignalWithoutTheBreakKeyKeepsWaiting) {
  port.Interrupt([] {});
  port.Type("k");
  EXPECT_EQ(console.GetKey(), 'k');
}

TEST_F(ConsoleTest, GoneDisplayEndsTheProgramShowingNothingMore) {
  EXPECT_EQ(scenes::LoseTheDisplayAtAKeyRead(rig), 255);
  console.CloseConsole();
  ASSERT_EQ(port.Updates().size(), 1u);
  EXPECT_EQ(SentOf(port.Updates()[0]),
            (Sent{.runs = {{.start = {1, 1}, .text = "before"}}, .cursor = {1, 2}}));
  const std::vector<Call> tail(port.Calls().end() - 3, port.Calls().end());
  EXPECT_EQ(tail, (std::vector<Call>{Call::kShow, Call::kRead, Call::kClose}));
}

// --- Stop and continue ---

using scenes::DrawColourfulScreen;

void ExpectSameScreen(const PlatformScreen& shown, const PlatformScreen& expected) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const Position at{column, row};
      EXPECT_TRUE(console::LooksSame(shown.At(at), expected.At(at))) << column << "," << row;
    }
  }
  EXPECT_EQ(shown.Cursor(), expected.Cursor());
}

TEST_F(ConsoleTest, ContinueDrawsTheWholeScreenAgainAndTheWaitGoesOn) {
  Rig reference;
  reference.console.OpenConsole();
  DrawColourfulScreen(reference.console);
  reference.console.Pause(milliseconds{0});

  DrawColourfulScreen(console);
  port.Resume([&] { port.LeaveToOthers(); });
  port.Type("k");
  EXPECT_EQ(console.GetKey(), 'k');
  ExpectSameScreen(port.Screen(), reference.port.Screen());
  EXPECT_EQ(Row(24), "");
}

TEST_F(ConsoleTest, ContinueKeepsTheBreakKey) {
  port.Resume([&] { PressBreakKey(); });
  EXPECT_EQ(ExitCodeOf([&] { console.GetKey(); }), 255);
  EXPECT_EQ(Row(1), "^C");
  ExpectCursorAt(1, 2);
}

// Each continue shows the screen whole, as a first update on an unknown screen shows it: cleared
// in the colour of its clear, every visible cell, the cursor.
TEST_F(ConsoleTest, EachContinueShowsTheWholeScreenAsAFirstUpdateDoes) {
  Rig reference;
  reference.console.OpenConsole();
  DrawColourfulScreen(reference.console);
  reference.console.Pause(milliseconds{0});
  ASSERT_EQ(reference.port.Updates().size(), 1u);
  const console::ScreenUpdate& first = reference.port.Updates()[0];
  ASSERT_TRUE(first.clear);

  DrawColourfulScreen(console);
  console.Pause(milliseconds{0});
  port.ForgetUpdates();
  EXPECT_EQ(scenes::ContinueTwiceOverAnotherProgram(rig), 'k');
  ASSERT_EQ(port.Updates().size(), 2u);
  for (const console::ScreenUpdate& update : port.Updates()) {
    EXPECT_EQ(SentOf(update), SentOf(first));
    EXPECT_EQ(update.clear_attribute, first.clear_attribute);
  }
  ExpectSameScreen(port.Screen(), reference.port.Screen());
}

// --- Only what changed ---

// A key that is no choice draws the menu again, an extended key draws it for the 0 and again for
// its scan code: the screen looks the same each time, so nothing is shown.
TEST_F(ConsoleTest, KeyThatChangesNothingShowsNothing) {
  port.Type("x");
  port.Press({PcKey::Extended(81)});
  port.Type("k");
  DrawColourfulScreen(console);
  EXPECT_EQ(console.GetKey(), 'x');
  port.ForgetUpdates();
  const std::size_t shows = port.CountOf(Call::kShow);
  for (const int key : {0, 81, int{'k'}}) {
    DrawColourfulScreen(console);
    EXPECT_EQ(console.GetKey(), key);
  }
  DrawColourfulScreen(console);
  console.Pause(milliseconds{0});
  EXPECT_EQ(port.CountOf(Call::kShow), shows);
  EXPECT_TRUE(port.Updates().empty());
}

// The screen is cleared in yellow and drawn again in the same colours: the blanks look the same
// in every colour, so what differs is at most where the cursor is left.
TEST_F(ConsoleTest, RedrawingTheSameScreenFromAClearShowsAtMostACursorMove) {
  DrawColourfulScreen(console);
  console.Pause(milliseconds{0});
  port.ForgetUpdates();
  DrawColourfulScreen(console);
  console.Pause(milliseconds{0});
  EXPECT_TRUE(port.Updates().empty());
  DrawColourfulScreen(console);
  console.MoveCursor(1, 1);
  console.Pause(milliseconds{0});
  ASSERT_EQ(port.Updates().size(), 1u);
  EXPECT_EQ(SentOf(port.Updates()[0]), (Sent{.cursor = {1, 1}}));
}

// The screen drawn again without its message: the message's row is erased in the colour of the
// blanks it leaves, which is the one in force, and the cursor goes back up.
TEST_F(ConsoleTest, RowThatOnlyGoesBlankIsErased) {
  scenes::DrawMenuChoicesWithAMessage(console);
  port.ForgetUpdates();
  scenes::DrawMenuChoices(console);
  console.Pause(milliseconds{0});
  ASSERT_EQ(port.Updates().size(), 1u);
  const console::ScreenUpdate& update = port.Updates()[0];
  ASSERT_FALSE(update.runs.empty());
  const console::CellRun& erase = update.runs[0];
  EXPECT_TRUE(erase.erase);
  EXPECT_EQ(erase.start.row, 16);
  EXPECT_LE(erase.start.column, 33);
  EXPECT_GE(erase.start.column + static_cast<int>(erase.cells.size()) - 1, 41);
  EXPECT_EQ(erase.cells.front().attribute, kYellow);
  EXPECT_EQ(Row(16), "");
  EXPECT_EQ(At(33, 16).attribute, kYellow);
  EXPECT_EQ(Row(14), std::string(30, ' ') + "(X) Choice");
  ExpectCursorAt(1, 15);
  // The second clear was yellow: the blank under the cursor is written again in it, after the
  // erase, for terminals that draw the cursor in the colour of its cell.
  ASSERT_EQ(update.runs.size(), 2u);
  EXPECT_EQ(SentOf(update).runs[1], (console_test::Run{.start = {1, 15}, .text = " "}));
  EXPECT_EQ(At(1, 15).attribute, kYellow);
}

// Line feeds on the bottom row of a blank screen scroll only blanks: nothing visible changes, so
// nothing is shown.
TEST_F(ConsoleTest, ScrollThatChangesNothingVisibleShowsNothing) {
  console.MoveCursor(1, 25);
  console.Pause(milliseconds{0});
  port.ForgetUpdates();
  console.ClearScreen();
  console.MoveCursor(1, 25);
  console.PutLine(std::string(24, '\n'));
  console.Pause(milliseconds{0});
  EXPECT_TRUE(port.Updates().empty());
  ExpectCursorAt(1, 25);
}

// --- Pause ---

TEST_F(ConsoleTest, PauseSleepsTheWholeTimeAndLeavesPressedKeysQueued) {
  console.Pause(milliseconds{0});
  port.DuringSleep([&] {
    port.Type("x");
    port.Type("y");
  });
  console.Pause(milliseconds{2000});
  EXPECT_EQ(port.Sleeps(), std::vector<milliseconds>{milliseconds{2000}});
  EXPECT_EQ(port.CountOf(Call::kRead), 0u);
  EXPECT_EQ(console.GetKey(), 'x');
  EXPECT_EQ(console.GetKey(), 'y');
}

// --- The break key ---

TEST_F(ConsoleTest, BreakWhileWaitingEndsAtOnceAndDiscardsKeysTypedAhead) {
  EXPECT_EQ(scenes::BreakWhileWaitingWithKeysTypedAhead(rig), 255);
  ASSERT_EQ(port.Updates().size(), 2u);
  EXPECT_EQ(SentOf(port.Updates()[0]),
            (Sent{.runs = {{.start = {1, 1}, .text = "prompt"}}, .cursor = {1, 2}}));
  EXPECT_EQ(SentOf(port.Updates()[1]),
            (Sent{.runs = {{.start = {1, 2}, .text = "^C"}}, .cursor = {1, 3}}));
  EXPECT_EQ(Row(1), "prompt");
  EXPECT_EQ(Row(2), "^C");
  ExpectCursorAt(1, 3);
  EXPECT_EQ(port.CountOf(Call::kRead), 1u);  // no waiting on for another key
  EXPECT_EQ(port.CountOf(Call::kDiscardInput), 1u);
  EXPECT_EQ(port.UnreadInputs(), 0u);
  EXPECT_FALSE(break_flag.IsSet());
}

TEST_F(ConsoleTest, BreakAlsoDiscardsKeysTheConsoleHasRead) {
  port.Type("abc", [&] { PressBreakKey(); });
  EXPECT_EQ(ExitCodeOf([&] { console.GetKey(); }), 255);
  ASSERT_EQ(port.Updates().size(), 1u);
  EXPECT_EQ(SentOf(port.Updates()[0]),
            (Sent{.runs = {{.start = {1, 1}, .text = "^C"}}, .cursor = {1, 2}}));
  port.Type("z");
  EXPECT_EQ(console.GetKey(), 'z');  // not the b that was read with the a
}

TEST_F(ConsoleTest, BreakWhileALineIsEditedEndsAfterItsEcho) {
  console.SetForeground(14);
  port.Type("ab");
  port.Interrupt([&] { PressBreakKey(); });
  EXPECT_EQ(ExitCodeOf([&] { console.GetLine(); }), 255);
  EXPECT_EQ(Row(1), "ab^C");
  EXPECT_EQ(At(3, 1).attribute, kYellow);
  ExpectCursorAt(1, 2);
}

TEST_F(ConsoleTest, BreakDuringPauseWaitsForTheNextLineWhichShowsFirst) {
  port.DuringSleep([&] { PressBreakKey(); });
  console.Pause(milliseconds{2000});
  console.ClearScreen();
  console.SetForeground(14);
  console.MoveCursor(1, 10);
  EXPECT_EQ(ExitCodeOf([&] { console.PutLine("next"); }), 255);
  EXPECT_EQ(port.Sleeps(), std::vector<milliseconds>{milliseconds{2000}});
  ASSERT_FALSE(port.Updates().empty());
  EXPECT_EQ(SentOf(port.Updates().back()),
            (Sent{.runs = {{.start = {1, 10}, .text = "next"}, {.start = {1, 11}, .text = "^C"}},
                  .cursor = {1, 12}}));
  EXPECT_EQ(Row(10), "next");
  EXPECT_EQ(Row(11), "^C");
}

TEST_F(ConsoleTest, BreakDuringPauseEndsAtTheNextKeyRead) {
  port.DuringSleep([&] {
    PressBreakKey();
    port.Type("x");
  });
  console.Pause(milliseconds{2000});
  EXPECT_EQ(ExitCodeOf([&] { console.GetKey(); }), 255);
  ASSERT_EQ(port.Updates().size(), 1u);
  EXPECT_EQ(SentOf(port.Updates()[0]),
            (Sent{.runs = {{.start = {1, 1}, .text = "^C"}}, .cursor = {1, 2}}));
  EXPECT_EQ(port.CountOf(Call::kDiscardInput), 1u);
}

// A break noticed during a long line cuts it after the piece being written.
TEST_F(ConsoleTest, BreakIsCheckedAfterEachPieceOf128Bytes) {
  struct Cut {
    std::size_t length;
    std::vector<std::string> rows;
  };
  const std::string p80(80, 'p');
  const Cut cuts[] = {
      {126, {p80, std::string(46, 'p'), "^C"}},
      {127, {p80, "^C" + std::string(45, 'p')}},  // the piece ends with the carriage return
      {200, {p80, std::string(48, 'p') + "^C"}},
  };
  for (const Cut& cut : cuts) {
    Rig fresh;
    fresh.console.OpenConsole();
    fresh.console.ClearScreen();
    fresh.break_flag.Set();
    EXPECT_EQ(ExitCodeOf([&] { fresh.console.PutLine(std::string(cut.length, 'p')); }), 255);
    EXPECT_EQ(fresh.port.CountOf(Call::kShow), 1u) << "a line of " << cut.length;
    for (std::size_t row = 0; row < cut.rows.size(); ++row) {
      EXPECT_EQ(TextOf(fresh.port.Screen(), static_cast<int>(row + 1)), cut.rows[row])
          << "a line of " << cut.length;
    }
    EXPECT_EQ(TextOf(fresh.port.Screen(), static_cast<int>(cut.rows.size() + 1)), "");
  }
}

TEST_F(ConsoleTest, BreakIsNotCheckedByClearMoveColourOrPause) {
  PressBreakKey();
  EXPECT_EQ(ExitCodeOf([&] {
              console.ClearScreen();
              console.MoveCursor(5, 5);
              console.SetForeground(3);
              console.Pause(milliseconds{10});
            }),
            std::nullopt);
  EXPECT_TRUE(break_flag.IsSet());
}

// --- The edited line ---

TEST_F(ConsoleTest, LineEchoesEachKeyBeforeReadingTheNext) {
  console.SetForeground(14);
  console.MoveCursor(10, 5);
  port.Type("a");
  port.Type("b");
  port.Type("\r");
  EXPECT_EQ(console.GetLine(), "ab");
  std::vector<Sent> sent;
  for (const console::ScreenUpdate& update : port.Updates()) {
    sent.push_back(SentOf(update));
  }
  EXPECT_EQ(sent, (std::vector<Sent>{
                      Sent{.cursor = {10, 5}},
                      Sent{.runs = {{.start = {10, 5}, .text = "a"}}, .cursor = {11, 5}},
                      Sent{.runs = {{.start = {11, 5}, .text = "b"}}, .cursor = {12, 5}},
                  }));
  const std::vector<Call> tail(port.Calls().end() - 6, port.Calls().end());
  EXPECT_EQ(tail, (std::vector<Call>{Call::kShow, Call::kRead, Call::kShow, Call::kRead,
                                     Call::kShow, Call::kRead}));
  EXPECT_EQ(Row(5), std::string(9, ' ') + "ab");
  EXPECT_EQ(At(11, 5).attribute, kYellow);
  console.Pause(milliseconds{0});  // the Enter's line end waits for it like any drawing
  EXPECT_EQ(SentOf(port.Updates().back()), (Sent{.cursor = {1, 6}}));
  ExpectCursorAt(1, 6);
}

TEST_F(ConsoleTest, LineKeepsAndEchoesOnly126Characters) {
  port.Type(std::string(130, 'k') + "\r");
  EXPECT_EQ(console.GetLine(), std::string(126, 'k'));
  console.Pause(milliseconds{0});
  EXPECT_EQ(Row(1), std::string(80, 'k'));
  EXPECT_EQ(Row(2), std::string(46, 'k'));
  EXPECT_EQ(port.Screen().Bells(), 0);
  ExpectCursorAt(1, 3);
}

TEST_F(ConsoleTest, EscBlanksTheLineAndPutsTheCursorBackWhereItStarted) {
  console.MoveCursor(10, 5);
  port.Type("abc\x1b");
  port.Type("x\r");
  EXPECT_EQ(console.GetLine(), "x");
  EXPECT_EQ(Row(5), std::string(9, ' ') + "x");
}

TEST_F(ConsoleTest, ErasingStopsInColumnOneAfterAWrap) {
  console.MoveCursor(79, 5);
  port.Type("abc\b\b\bx\r");
  EXPECT_EQ(console.GetLine(), "x");
  console.Pause(milliseconds{0});
  EXPECT_EQ(Row(5), std::string(78, ' ') + "ab");
  EXPECT_EQ(Row(6), "x");
  ExpectCursorAt(1, 7);
}

TEST_F(ConsoleTest, LineDropsAPendingScanCodeAndIgnoresExtendedKeys) {
  port.Press({PcKey::Extended(81)});
  EXPECT_EQ(console.GetKey(), 0);
  port.Press({PcKey::Char('a'), PcKey::Extended(81), PcKey::Char('b'), PcKey::Char('\r')});
  EXPECT_EQ(console.GetLine(), "ab");
  EXPECT_EQ(Row(1), "ab");
}

TEST_F(ConsoleTest, EnterOnAnEmptyLineGivesAnEmptyTextAndALineEnd) {
  console.MoveCursor(10, 5);
  port.Type("\r");
  EXPECT_EQ(console.GetLine(), "");
  console.Pause(milliseconds{0});
  ExpectCursorAt(1, 6);
}

TEST_F(ConsoleTest, RecallBringsBackTheLastLineReadAcrossKeyReads) {
  port.Type("ABCD\r");
  EXPECT_EQ(console.GetLine(), "ABCD");
  port.Type("q");
  EXPECT_EQ(console.GetKey(), 'q');
  console.MoveCursor(1, 10);
  port.Type("X\x06\r");
  EXPECT_EQ(console.GetLine(), "XBCD");
  EXPECT_EQ(Row(10), "XBCD");
}

}  // namespace
}  // namespace console_test
