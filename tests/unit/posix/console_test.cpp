#include "console/console.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "console/posix/ansi_port.hpp"
#include "console/posix/key_decoder.hpp"
#include "unit/fake_program_end.hpp"
#include "unit/posix/fake_terminal.hpp"

namespace console_test {
namespace {

using console::Console;
using std::chrono::milliseconds;
using Call = FakeTerminal::Call;

// A console on a fake terminal, neither opened nor cleared.
struct Rig {
  explicit Rig(console::ScreenSize reported = {}, console::ScreenSize shown = {})
      : terminal(reported, shown) {}

  FakeTerminal terminal;
  console::AnsiPort port{terminal};
  console::BreakFlag break_flag;
  FakeProgramEnd end;
  Console console{port, break_flag, end};
};

// An opened console on a cleared 80 by 25 screen, with the writes so far
// forgotten.
class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    console.OpenConsole();
    console.ClearScreen();
    console.Pause(milliseconds{0});  // sends the clear
    terminal.ForgetWrites();
  }

  void ExpectCursorAt(int column, int row) const {
    EXPECT_EQ(terminal.Screen().CursorColumn(), column);
    EXPECT_EQ(terminal.Screen().CursorRow(), row);
  }

  void PressBreakKey() { break_flag.Set(); }

  Rig rig;
  FakeTerminal& terminal = rig.terminal;
  console::BreakFlag& break_flag = rig.break_flag;
  Console& console = rig.console;
};

// --- Opening and closing ---

TEST(ConsoleOpen, WritesNothingAndForgetsAnEarlierBreak) {
  Rig rig;
  rig.break_flag.Set();
  rig.console.OpenConsole();
  EXPECT_EQ(rig.terminal.Calls(), std::vector<Call>{Call::kOpen});
  EXPECT_FALSE(rig.break_flag.IsSet());
}

TEST(ConsoleOpen, ClosingBeforeAnyOutputWritesNothing) {
  Rig rig;
  rig.console.OpenConsole();
  rig.console.CloseConsole();
  EXPECT_EQ(rig.terminal.Calls(), (std::vector<Call>{Call::kOpen, Call::kClose}));
}

TEST(ConsoleOpen, ClosingAfterAClearLeavesTheCursorAtTheModels) {
  Rig rig;
  rig.console.OpenConsole();
  rig.console.ClearScreen();
  rig.console.CloseConsole();
  EXPECT_EQ(rig.terminal.Screen().CursorColumn(), 1);
  EXPECT_EQ(rig.terminal.Screen().CursorRow(), 1);
  EXPECT_EQ(rig.terminal.Calls().back(), Call::kClose);
}

TEST(ConsoleOpen, FirstOutputPlacesTheCursorAndResetsColoursOnce) {
  Rig rig;
  rig.console.OpenConsole();
  rig.console.PutLine("A");
  rig.console.PutLine("B");
  rig.console.Pause(milliseconds{0});
  EXPECT_EQ(rig.terminal.Writes(), std::vector<std::string>{"\x1b[H\x1b[mA\r\nB\r\n"});
  EXPECT_EQ(rig.terminal.Screen().At(1, 1).glyph, "A");
  EXPECT_EQ(rig.terminal.Screen().At(1, 2).glyph, "B");
  EXPECT_EQ(rig.terminal.Screen().At(2, 1).glyph,
            "?");  // the screen was not cleared
}

struct SizeCase {
  console::ScreenSize reported;
  console::ScreenSize used;
};

class ConsoleSize : public testing::TestWithParam<SizeCase> {};

TEST_P(ConsoleSize, IsReadAtOpenWith80By25WhereNoneIsReported) {
  const auto [columns, rows] = GetParam().used;
  Rig rig(GetParam().reported, GetParam().used);
  rig.console.OpenConsole();
  rig.console.ClearScreen();
  rig.console.MoveCursor(static_cast<std::uint8_t>(columns), static_cast<std::uint8_t>(rows));
  rig.console.MoveCursor(static_cast<std::uint8_t>(columns + 1), 1);
  rig.console.MoveCursor(1, static_cast<std::uint8_t>(rows + 1));
  rig.console.Pause(milliseconds{0});
  EXPECT_EQ(rig.terminal.Screen().CursorColumn(), columns);
  EXPECT_EQ(rig.terminal.Screen().CursorRow(), rows);

  rig.console.MoveCursor(static_cast<std::uint8_t>(columns), 1);
  rig.console.PutLine("ab");
  rig.console.Pause(milliseconds{0});
  EXPECT_EQ(rig.terminal.Screen().At(columns, 1).glyph, "a");
  EXPECT_EQ(rig.terminal.Screen().Row(2), "b");
}

INSTANTIATE_TEST_SUITE_P(Reported, ConsoleSize,
                         testing::Values(SizeCase{{80, 25}, {80, 25}}, SizeCase{{0, 0}, {80, 25}},
                                         SizeCase{{100, 30}, {100, 30}},
                                         SizeCase{{0, 30}, {80, 30}}, SizeCase{{132, 0}, {132, 25}},
                                         SizeCase{{1000, 65535}, {255, 255}}));

// The close sends what is still waiting and adds nothing of its own: no reset, no clear, no move.
TEST_F(ConsoleTest, CloseSendsOnlyWhatWaitsAndIsSafeTwice) {
  console.SetForeground(14);
  console.PutLine("shown");
  console.Pause(milliseconds{0});
  terminal.ForgetWrites();
  console.PutLine("last words");
  console.CloseConsole();
  console.CloseConsole();
  EXPECT_EQ(terminal.Writes(), std::vector<std::string>{"last words\r\n"});
  EXPECT_EQ(terminal.CountOf(Call::kClose), 1u);
  EXPECT_EQ(terminal.Calls().back(), Call::kClose);
  EXPECT_EQ(terminal.Screen().Row(2), "last words");
  EXPECT_EQ(terminal.Screen().At(1, 2).foreground, 93);
}

// A write fails at the first wait after the drawing: the program ends before reading or sleeping,
// and nothing more is written, not even at the close.
TEST(ConsoleFailedWrite, EndsAtTheNextWaitWithoutMoreOutput) {
  const std::pair<const char*, std::function<void(Console&)>> waits[] = {
      {"pause", [](Console& console) { console.Pause(milliseconds{500}); }},
      {"key", [](Console& console) { console.GetKey(); }},
  };
  for (const auto& [name, wait] : waits) {
    SCOPED_TRACE(name);
    Rig rig;
    rig.console.OpenConsole();
    rig.terminal.FailWrites();
    rig.terminal.Type("k");
    EXPECT_EQ(ExitCodeOf([&] { rig.console.PutLine("lost"); }), std::nullopt);
    EXPECT_EQ(rig.terminal.CountOf(Call::kWrite), 0u);
    // Named in the capture: clang 14, which clang-tidy 14 parses with, cannot capture a structured
    // binding.
    EXPECT_EQ(ExitCodeOf([&rig, &run = wait] { run(rig.console); }), 255);
    rig.console.CloseConsole();
    EXPECT_EQ(rig.terminal.Calls(), (std::vector<Call>{Call::kOpen, Call::kWrite, Call::kClose}));
  }
}

// --- Output ---

TEST_F(ConsoleTest, MoveCursorIgnoresPositionsOffTheScreen) {
  console.MoveCursor(10, 10);
  terminal.ForgetWrites();
  for (const auto& [column, row] : {std::pair{0, 5}, {5, 0}, {81, 5}, {5, 26}, {0, 0}}) {
    console.MoveCursor(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row));
  }
  EXPECT_EQ(terminal.Output(), "");
  console.Pause(milliseconds{0});
  ExpectCursorAt(10, 10);
  console.PutLine("x");
  console.Pause(milliseconds{0});
  EXPECT_EQ(terminal.Screen().At(10, 10).glyph, "x");
}

// A menu's worth of lines: each move and colour goes out once, in the shortest
// form, all in one write before the wait; clearing a screen that is blank
// already sends nothing. A line's end is a move like any other, so it merges
// with the move that follows it.
TEST_F(ConsoleTest, SendsEachMoveAndColourOnceInItsShortestForm) {
  console.ClearScreen();
  console.SetForeground(5);
  console.MoveCursor(23, 8);
  console.PutLine("Title");
  console.SetForeground(2);
  console.SetForeground(2);
  console.MoveCursor(31, 11);
  console.PutLine("(C) Configure");
  console.MoveCursor(31, 12);
  console.PutLine("(I) Install");
  console.MoveCursor(1, 13);
  console.Pause(milliseconds{0});
  EXPECT_EQ(terminal.Writes(), std::vector<std::string>{"\x1b[8;23H\x1b[35mTitle"
                                                        "\n\n\n\x1b[3C\x1b[32m(C) Configure"
                                                        "\n\x1b[13D(I) Install\r\n"});
  EXPECT_EQ(terminal.Screen().Row(8), std::string(22, ' ') + "Title");
  EXPECT_EQ(terminal.Screen().Row(11), std::string(30, ' ') + "(C) Configure");
  EXPECT_EQ(terminal.Screen().Row(12), std::string(30, ' ') + "(I) Install");
}

// Clears, moves, colours and lines gather until the program waits or ends, then leave in one write
// just before the read, the sleep or the close, with the cursor where the model's is.
TEST_F(ConsoleTest, DrawingLeavesInOneWriteJustBeforeEachWaitAndTheClose) {
  // The cursor's column and row, and rows 3 and 6.
  using Seen = std::tuple<int, int, std::string, std::string>;
  const auto look = [&] {
    const FakeScreen& screen = terminal.Screen();
    return Seen{screen.CursorColumn(), screen.CursorRow(), screen.Row(3), screen.Row(6)};
  };
  Seen at_read;
  Seen at_sleep;

  console.MoveCursor(5, 3);
  console.PutLine("one");
  console.MoveCursor(7, 9);
  EXPECT_EQ(terminal.Output(), "");
  terminal.Type("k", [&] { at_read = look(); });
  EXPECT_EQ(console.GetKey(), 'k');
  EXPECT_EQ(at_read, (Seen{7, 9, "    one", ""}));

  console.ClearScreen();
  console.MoveCursor(1, 6);
  console.PutLine("two");
  console.MoveCursor(20, 12);
  terminal.DuringSleep([&] { at_sleep = look(); });
  console.Pause(milliseconds{500});
  EXPECT_EQ(at_sleep, (Seen{20, 12, "", "two"}));

  console.MoveCursor(1, 3);
  console.PutLine("three");
  console.MoveCursor(30, 15);
  console.CloseConsole();
  EXPECT_EQ(look(), (Seen{30, 15, "three", "two"}));
  // After the open and the write of the fixture's clear.
  EXPECT_EQ(terminal.Calls(),
            (std::vector<Call>{Call::kOpen, Call::kWrite, Call::kWrite, Call::kRead, Call::kWrite,
                               Call::kSleep, Call::kWrite, Call::kClose}));
}

// Lines of any length, cut into pieces between break checks or not, write nothing until the wait
// and then leave together.
TEST_F(ConsoleTest, EverythingDrawnBetweenTwoWaitsIsOneWrite) {
  for (const std::size_t length : {0u, 1u, 126u, 127u, 128u, 255u}) {
    const std::size_t before = terminal.CountOf(Call::kWrite);
    console.ClearScreen();
    console.PutLine(std::string(length, 'w'));
    console.SetForeground(static_cast<std::uint8_t>(length % 16));
    console.MoveCursor(1, 10);
    console.PutLine(std::string(length, 'v'));
    EXPECT_EQ(terminal.CountOf(Call::kWrite), before) << "lines of " << length;
    console.Pause(milliseconds{0});
    EXPECT_EQ(terminal.CountOf(Call::kWrite), before + 1) << "lines of " << length;
  }
}

TEST_F(ConsoleTest, LineOf80CharactersWrapsAtOnceAndSkipsTheNextRow) {
  console.MoveCursor(1, 6);
  console.PutLine("keep");
  console.Pause(milliseconds{0});
  terminal.ForgetWrites();
  console.MoveCursor(1, 5);
  console.PutLine(std::string(80, 'x'));
  console.Pause(milliseconds{0});
  EXPECT_EQ(terminal.Writes(),
            std::vector<std::string>{"\x1b[5H" + std::string(80, 'x') + "\r\n\n"});
  EXPECT_EQ(terminal.Screen().Row(5), std::string(80, 'x'));
  EXPECT_EQ(terminal.Screen().Row(6), "keep");
  ExpectCursorAt(1, 7);
}

TEST_F(ConsoleTest, LineOnTheBottomRowScrollsTheScreenUp) {
  for (int row = 1; row <= 24; ++row) {
    console.PutLine("row " + std::to_string(row));
  }
  console.SetForeground(14);
  console.PutLine("last");
  console.Pause(milliseconds{0});
  EXPECT_EQ(terminal.Screen().Row(1), "row 2");
  EXPECT_EQ(terminal.Screen().Row(23), "row 24");
  EXPECT_EQ(terminal.Screen().Row(24), "last");
  EXPECT_EQ(terminal.Screen().At(1, 24).foreground, 93);
  EXPECT_EQ(terminal.Screen().Row(25), "");
  ExpectCursorAt(1, 25);
}

// The character goes where the scrolls have moved it. They moved only blanks, so they are left out.
TEST_F(ConsoleTest, BottomRightCellScrollsAtOnce) {
  console.MoveCursor(80, 25);
  console.PutLine("Z");
  console.Pause(milliseconds{0});
  EXPECT_EQ(terminal.Writes(), std::vector<std::string>{"\x1b[23;80HZ\r\n\n"});
  EXPECT_EQ(terminal.Screen().At(80, 23).glyph, "Z");
  EXPECT_EQ(terminal.Screen().Row(24), "");
  ExpectCursorAt(1, 25);
}

TEST_F(ConsoleTest, ShortLineOverALongerOneReplacesOnlyItsOwnCells) {
  console.MoveCursor(1, 3);
  console.PutLine("Hello, world");
  console.MoveCursor(1, 3);
  console.PutLine("Bye");
  console.Pause(milliseconds{0});
  EXPECT_EQ(terminal.Screen().Row(3), "Byelo, world");
}

TEST_F(ConsoleTest, ClearInYellowBlanksTheScreenAndLaterTextIsYellow) {
  console.PutLine("old text");
  console.SetForeground(14);
  console.Pause(milliseconds{0});
  terminal.ForgetWrites();
  console.ClearScreen();
  console.PutLine("new");
  console.Pause(milliseconds{0});
  // The background is never changed; the old text's rest is erased in the colour of the clear.
  EXPECT_EQ(terminal.Writes(), std::vector<std::string>{"\x1b[H\x1b[93mnew\x1b[K\r\n"});
  EXPECT_EQ(terminal.Screen().Row(1), "new");
  for (int row = 2; row <= 25; ++row) {
    EXPECT_EQ(terminal.Screen().Row(row), "") << "row " << row;
  }
  EXPECT_EQ(terminal.Screen().At(1, 1).foreground, 93);
  EXPECT_FALSE(terminal.Screen().At(1, 1).blink);
}

// A screen that comes back as a difference (a message's row blanked) leaves the message's colour
// in force; the clear of the next screen still goes out in the colour in force at that clear,
// which some terminals give the cleared cells and the cursor over them.
TEST_F(ConsoleTest, ClearGoesOutInTheColourInForceAtTheClear) {
  const auto draw_rows = [&] {
    console.SetForeground(2);
    for (int row = 1; row <= 10; ++row) {
      console.PutLine("a row of the screen");
    }
  };
  draw_rows();
  console.SetForeground(14);
  console.MoveCursor(20, 16);
  console.PutLine("message");
  console.Pause(milliseconds{0});
  console.ClearScreen();
  draw_rows();
  console.Pause(milliseconds{0});
  ASSERT_EQ(terminal.Screen().Row(16), "");
  terminal.ForgetWrites();

  console.ClearScreen();
  console.SetForeground(13);
  console.PutLine("next");
  console.Pause(milliseconds{0});
  EXPECT_EQ(terminal.Output(), "\x1b[32m\x1b[2J\x1b[H\x1b[95mnext\r\n");
  EXPECT_EQ(terminal.Screen().At(1, 1).foreground, 95);
  for (const auto& [column, row] : {std::pair{5, 1}, {1, 2}, {80, 25}}) {
    EXPECT_EQ(terminal.Screen().At(column, row).foreground, 32) << column << "," << row;
  }
}

TEST_F(ConsoleTest, ForegroundTakesThePaletteColourAndBlinkAbove15) {
  struct Shown {
    std::uint8_t colour;
    int foreground;
    bool blink;
  };
  const Shown table[] = {{1, 34, false}, {4, 31, false},  {6, 33, false},
                         {8, 90, false}, {14, 93, false}, {16, 30, true},
                         {30, 93, true}, {255, 97, true}, {7, 37, false}};
  int row = 1;
  for (const Shown& shown : table) {
    console.SetForeground(shown.colour);
    console.PutLine("x");
    console.Pause(milliseconds{0});
    EXPECT_EQ(terminal.Screen().At(1, row).foreground, shown.foreground) << int{shown.colour};
    EXPECT_EQ(terminal.Screen().At(1, row).blink, shown.blink) << int{shown.colour};
    ++row;
  }
}

TEST_F(ConsoleTest, BellBackspaceReturnAndLineFeedInATextFollowTheWritingRule) {
  console.PutLine("AB\bC\rD\nE\aF");
  console.Pause(milliseconds{0});
  EXPECT_EQ(terminal.Screen().Row(1), "DC");
  EXPECT_EQ(terminal.Screen().Row(2), " EF");
  EXPECT_EQ(terminal.Screen().Bells(), 1);
  ExpectCursorAt(1, 3);
}

TEST_F(ConsoleTest, OtherControlAndHighBytesShowAsTheirGlyphs) {
  const std::string bytes("\x00\x01\x09\x1b[2J\x7f\x80\xb3\xff", 11);
  const std::string glyphs[] = {
      " ",             // 0 draws as an empty cell
      "\xe2\x98\xba",  // U+263A white smiling face
      "\xe2\x97\x8b",  // U+25CB white circle
      "\xe2\x86\x90",  // U+2190 leftwards arrow
      "[",
      "2",
      "J",
      "\xe2\x8c\x82",  // U+2302 house
      "\xc3\x87",      // U+00C7 C with cedilla
      "\xe2\x94\x82",  // U+2502 box drawings light vertical
      "\xc2\xa0",      // U+00A0 no-break space
  };
  console.PutLine(bytes);
  console.Pause(milliseconds{0});
  std::string all;
  for (const std::string& glyph : glyphs) {
    all += glyph;
  }
  EXPECT_EQ(terminal.Output(), all + "\r\n");
  for (int column = 1; column <= 11; ++column) {
    EXPECT_EQ(terminal.Screen().At(column, 1).glyph, glyphs[column - 1]) << "column " << column;
  }
}

// --- Keys ---

TEST_F(ConsoleTest, KeysComeAsTypedWithNothingEchoed) {
  terminal.Type("aZ\x03\x1a\t\r\x7f");
  std::vector<int> keys(7);
  for (int& key : keys) key = console.GetKey();
  EXPECT_EQ(keys, (std::vector<int>{'a', 'Z', 3, 26, 9, 13, 8}));
  EXPECT_EQ(terminal.Output(), "");
}

// Taking the scan code is no wait, so what is drawn before it stays until the next wait.
TEST_F(ConsoleTest, ExtendedKeyGivesZeroThenItsScanCodeWithoutReadingOrWriting) {
  for (const auto& [sequence, scan] :
       {std::pair{"\x1b[6~", 81}, {"\x1b[5~", 73}, {"\x1b[20~", 67}}) {
    terminal.Type(sequence);
    EXPECT_EQ(console.GetKey(), 0) << sequence + 1;
    console.PutLine("redrawn");
    const std::size_t reads = terminal.CountOf(Call::kRead);
    const std::size_t writes = terminal.CountOf(Call::kWrite);
    EXPECT_EQ(console.GetKey(), scan) << sequence + 1;
    EXPECT_EQ(terminal.CountOf(Call::kRead), reads);
    EXPECT_EQ(terminal.CountOf(Call::kWrite), writes);
  }
}

TEST_F(ConsoleTest, StartOfASequenceWaitsOnlyTheSequenceTimeout) {
  terminal.Type("\x1b");
  terminal.TimeOut();
  EXPECT_EQ(console.GetKey(), 27);
  terminal.Type("\x1b[");
  terminal.Type("6~");
  EXPECT_EQ(console.GetKey(), 0);
  EXPECT_EQ(console.GetKey(), 81);
  using Timeout = std::optional<milliseconds>;
  EXPECT_EQ(terminal.ReadTimeouts(),
            (std::vector<Timeout>{std::nullopt, console::kSequenceTimeout, std::nullopt,
                                  console::kSequenceTimeout}));
}

TEST_F(ConsoleTest, SignalWithoutTheBreakKeyKeepsWaiting) {
  terminal.Interrupt([] {});
  terminal.Type("k");
  EXPECT_EQ(console.GetKey(), 'k');
}

TEST_F(ConsoleTest, GoneTerminalEndsTheProgramWritingNothingMore) {
  console.PutLine("before");
  terminal.HangUp();
  EXPECT_EQ(ExitCodeOf([&] { console.GetKey(); }), 255);
  console.CloseConsole();
  EXPECT_EQ(terminal.Writes(), std::vector<std::string>{"before\r\n"});
  const std::vector<Call> tail(terminal.Calls().end() - 3, terminal.Calls().end());
  EXPECT_EQ(tail, (std::vector<Call>{Call::kWrite, Call::kRead, Call::kClose}));
}

// --- Stop and continue ---

// A screen with what a repaint can get wrong: colours, blink, a glyph, blanks within a line, the
// last column, a clear in colour, and the cursor away from the last output.
void DrawColourfulScreen(Console& console) {
  console.SetForeground(14);
  console.ClearScreen();
  console.SetForeground(5);
  console.MoveCursor(23, 8);
  console.PutLine("The  Title");
  console.SetForeground(30);
  console.PutLine("blinking \xb3 bar");
  console.SetForeground(2);
  console.MoveCursor(80, 3);
  console.PutLine("E");
  console.MoveCursor(31, 15);
}

// What another program leaves while the console is stopped: its own text, colours and cursor.
constexpr std::string_view kOtherProgram = "\x1b[2J\x1b[24;1H\x1b[31;5m[1]+ Stopped\r\n$ fg";

void ExpectSameScreen(const FakeScreen& shown, const FakeScreen& expected) {
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(shown.Row(row), expected.Row(row)) << "row " << row;
    for (int column = 1; column <= 80; ++column) {
      const ShownCell& cell = shown.At(column, row);
      if (cell.glyph == " ") continue;  // a blank looks the same in every colour
      EXPECT_EQ(cell.foreground, expected.At(column, row).foreground) << column << "," << row;
      EXPECT_EQ(cell.blink, expected.At(column, row).blink) << column << "," << row;
    }
  }
  EXPECT_EQ(shown.CursorColumn(), expected.CursorColumn());
  EXPECT_EQ(shown.CursorRow(), expected.CursorRow());
}

TEST_F(ConsoleTest, ContinueDrawsTheWholeScreenAgainAndTheWaitGoesOn) {
  Rig reference;
  reference.console.OpenConsole();
  DrawColourfulScreen(reference.console);
  reference.console.Pause(milliseconds{0});

  DrawColourfulScreen(console);
  terminal.Resume([&] { terminal.DrawOnScreen(kOtherProgram); });
  terminal.Type("k");
  EXPECT_EQ(console.GetKey(), 'k');
  ExpectSameScreen(terminal.Screen(), reference.terminal.Screen());
  EXPECT_EQ(terminal.Screen().Row(24), "");
}

TEST_F(ConsoleTest, StopKeepsAStartedKeySequenceAndTheBreakKey) {
  terminal.Type("\x1b[");
  terminal.Resume();
  terminal.Type("6~");
  EXPECT_EQ(console.GetKey(), 0);
  EXPECT_EQ(console.GetKey(), 81);

  terminal.Resume([&] { PressBreakKey(); });
  EXPECT_EQ(ExitCodeOf([&] { console.GetKey(); }), 255);
  EXPECT_EQ(terminal.Screen().Row(1), "^C");
  ExpectCursorAt(1, 2);
}

// --- Only what changed ---

// A key that is no choice draws the menu again, an extended key draws it for the 0 and again for
// its scan code: the screen looks the same each time, so not a byte goes out.
TEST_F(ConsoleTest, KeyThatChangesNothingSendsNoByte) {
  terminal.Type("x");
  terminal.Type("\x1b[6~");
  terminal.Type("k");
  DrawColourfulScreen(console);
  EXPECT_EQ(console.GetKey(), 'x');
  terminal.ForgetWrites();
  const std::size_t writes = terminal.CountOf(Call::kWrite);
  for (const int key : {0, 81, int{'k'}}) {
    DrawColourfulScreen(console);
    EXPECT_EQ(console.GetKey(), key);
  }
  DrawColourfulScreen(console);
  console.Pause(milliseconds{0});
  EXPECT_EQ(terminal.CountOf(Call::kWrite), writes);
  EXPECT_EQ(terminal.Output(), "");
}

// The screen is cleared in yellow and drawn again in the same colours: the blanks look the same
// in every colour, so what differs is at most where the cursor is left.
TEST_F(ConsoleTest, RedrawingTheSameScreenFromAClearSendsAtMostACursorMove) {
  DrawColourfulScreen(console);
  console.Pause(milliseconds{0});
  terminal.ForgetWrites();
  DrawColourfulScreen(console);
  console.Pause(milliseconds{0});
  EXPECT_EQ(terminal.Writes(), std::vector<std::string>{});
  DrawColourfulScreen(console);
  console.MoveCursor(1, 1);
  console.Pause(milliseconds{0});
  EXPECT_EQ(terminal.Writes(), std::vector<std::string>{"\x1b[H"});
}

// The screen drawn again without its message: the message's row is erased in the colour of the
// blanks it leaves, which is the one in force, and the cursor goes back up.
TEST_F(ConsoleTest, RowThatOnlyGoesBlankIsErased) {
  const auto draw_menu = [&] {
    console.ClearScreen();
    console.SetForeground(2);
    for (int row = 11; row <= 14; ++row) {
      console.MoveCursor(31, static_cast<std::uint8_t>(row));
      console.PutLine("(X) Choice");
    }
  };
  draw_menu();
  console.SetForeground(14);
  console.MoveCursor(33, 16);
  console.PutLine("INSTALLED");
  console.Pause(milliseconds{0});
  terminal.ForgetWrites();
  draw_menu();
  console.Pause(milliseconds{0});
  EXPECT_EQ(terminal.Writes(), std::vector<std::string>{"\x1b[A\x1b[K\x1b[A"});
  EXPECT_EQ(terminal.Screen().Row(16), "");
  EXPECT_EQ(terminal.Screen().At(33, 16).foreground, 93);
  EXPECT_EQ(terminal.Screen().Row(14), std::string(30, ' ') + "(X) Choice");
  ExpectCursorAt(1, 15);
}

// Line feeds on the bottom row of a blank screen scroll only blanks: nothing visible changes, so
// nothing is sent, where the scroll itself would cost a byte for each line feed.
TEST_F(ConsoleTest, ScrollThatChangesNothingVisibleSendsNothing) {
  console.MoveCursor(1, 25);
  console.Pause(milliseconds{0});
  terminal.ForgetWrites();
  console.ClearScreen();
  console.MoveCursor(1, 25);
  console.PutLine(std::string(24, '\n'));
  console.Pause(milliseconds{0});
  EXPECT_EQ(terminal.Output(), "");
  ExpectCursorAt(1, 25);
}

// After a prompt line, the answer starts at the beginning of the next row, where the cursor
// already waits in the prompt's colour.
TEST_F(ConsoleTest, EchoOfEachKeyAfterAPromptIsOneByte) {
  console.SetForeground(14);
  console.MoveCursor(1, 8);
  console.PutLine("Directory of the game:");
  terminal.Type("C");
  terminal.Type(":");
  terminal.Type("\r");
  EXPECT_EQ(console.GetLine(), "C:");
  ASSERT_EQ(terminal.Writes().size(), 3u);
  EXPECT_EQ(terminal.Writes()[1], "C");
  EXPECT_EQ(terminal.Writes()[2], ":");
  EXPECT_EQ(terminal.Screen().Row(9), "C:");
  EXPECT_EQ(terminal.Screen().At(2, 9).foreground, 93);
}

// Each continue sends the screen whole, byte for byte as a first frame on an unknown terminal
// sends it: colours reset, the screen erased in the colour of its clear, every visible cell, the
// cursor.
TEST_F(ConsoleTest, EachContinueSendsTheWholeScreenAsAFirstFrameDoes) {
  Rig reference;
  reference.console.OpenConsole();
  DrawColourfulScreen(reference.console);
  reference.console.Pause(milliseconds{0});
  const std::string first_frame = reference.terminal.Output();
  ASSERT_TRUE(first_frame.starts_with("\x1b[m\x1b[93m\x1b[2J")) << first_frame;

  DrawColourfulScreen(console);
  console.Pause(milliseconds{0});
  terminal.ForgetWrites();
  terminal.Resume([&] { terminal.DrawOnScreen(kOtherProgram); });
  terminal.Resume([&] { terminal.DrawOnScreen(kOtherProgram); });
  terminal.Type("k");
  EXPECT_EQ(console.GetKey(), 'k');
  EXPECT_EQ(terminal.Writes(), (std::vector<std::string>{first_frame, first_frame}));
  ExpectSameScreen(terminal.Screen(), reference.terminal.Screen());
}

// --- Pause ---

TEST_F(ConsoleTest, PauseSleepsTheWholeTimeAndLeavesTypedKeysQueued) {
  console.Pause(milliseconds{0});
  terminal.DuringSleep([&] {
    terminal.Type("x");
    terminal.Type("y");
  });
  console.Pause(milliseconds{2000});
  EXPECT_EQ(terminal.Sleeps(), std::vector<milliseconds>{milliseconds{2000}});
  EXPECT_EQ(terminal.CountOf(Call::kRead), 0u);
  EXPECT_EQ(console.GetKey(), 'x');
  EXPECT_EQ(console.GetKey(), 'y');
}

// --- The break key ---

TEST_F(ConsoleTest, BreakWhileWaitingEndsAtOnceAndDiscardsKeysTypedAhead) {
  console.PutLine("prompt");
  terminal.Interrupt([&] { PressBreakKey(); });
  terminal.Type("typed ahead");
  EXPECT_EQ(ExitCodeOf([&] { console.GetKey(); }), 255);
  EXPECT_EQ(terminal.Writes(), (std::vector<std::string>{"prompt\r\n", "^C\r\n"}));
  EXPECT_EQ(terminal.Screen().Row(1), "prompt");
  EXPECT_EQ(terminal.Screen().Row(2), "^C");
  ExpectCursorAt(1, 3);
  EXPECT_EQ(terminal.CountOf(Call::kRead), 1u);  // no waiting on for another key
  EXPECT_EQ(terminal.CountOf(Call::kDiscardInput), 1u);
  EXPECT_EQ(terminal.UnreadInputs(), 0u);
  EXPECT_FALSE(break_flag.IsSet());
}

TEST_F(ConsoleTest, BreakAlsoDiscardsKeysTheConsoleHasRead) {
  terminal.Type("abc", [&] { PressBreakKey(); });
  EXPECT_EQ(ExitCodeOf([&] { console.GetKey(); }), 255);
  EXPECT_EQ(terminal.Output(), "^C\r\n");
  terminal.Type("z");
  EXPECT_EQ(console.GetKey(), 'z');  // not the b that was read with the a
}

TEST_F(ConsoleTest, BreakWhileALineIsEditedEndsAfterItsEcho) {
  console.SetForeground(14);
  terminal.Type("ab");
  terminal.Interrupt([&] { PressBreakKey(); });
  EXPECT_EQ(ExitCodeOf([&] { console.GetLine(); }), 255);
  EXPECT_EQ(terminal.Screen().Row(1), "ab^C");
  EXPECT_EQ(terminal.Screen().At(3, 1).foreground, 93);
  ExpectCursorAt(1, 2);
}

TEST_F(ConsoleTest, BreakDuringPauseWaitsForTheNextLineWhichShowsFirst) {
  terminal.DuringSleep([&] { PressBreakKey(); });
  console.Pause(milliseconds{2000});
  console.ClearScreen();
  console.SetForeground(14);
  console.MoveCursor(1, 10);
  EXPECT_EQ(ExitCodeOf([&] { console.PutLine("next"); }), 255);
  EXPECT_EQ(terminal.Sleeps(), std::vector<milliseconds>{milliseconds{2000}});
  EXPECT_EQ(terminal.Writes().back(), "\x1b[9B\x1b[93mnext\r\n^C\r\n");
  EXPECT_EQ(terminal.Screen().Row(10), "next");
  EXPECT_EQ(terminal.Screen().Row(11), "^C");
}

TEST_F(ConsoleTest, BreakDuringPauseEndsAtTheNextKeyRead) {
  terminal.DuringSleep([&] {
    PressBreakKey();
    terminal.Type("x");
  });
  console.Pause(milliseconds{2000});
  EXPECT_EQ(ExitCodeOf([&] { console.GetKey(); }), 255);
  EXPECT_EQ(terminal.Output(), "^C\r\n");
  EXPECT_EQ(terminal.CountOf(Call::kDiscardInput), 1u);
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
    EXPECT_EQ(fresh.terminal.CountOf(Call::kWrite), 1u) << "a line of " << cut.length;
    for (std::size_t row = 0; row < cut.rows.size(); ++row) {
      EXPECT_EQ(fresh.terminal.Screen().Row(static_cast<int>(row + 1)), cut.rows[row])
          << "a line of " << cut.length;
    }
    EXPECT_EQ(fresh.terminal.Screen().Row(static_cast<int>(cut.rows.size() + 1)), "");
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
  terminal.ForgetWrites();
  terminal.Type("a");
  terminal.Type("b");
  terminal.Type("\r");
  EXPECT_EQ(console.GetLine(), "ab");
  EXPECT_EQ(terminal.Writes(), (std::vector<std::string>{"\x1b[5;10H", "\x1b[93ma", "b"}));
  const std::vector<Call> tail(terminal.Calls().end() - 6, terminal.Calls().end());
  EXPECT_EQ(tail, (std::vector<Call>{Call::kWrite, Call::kRead, Call::kWrite, Call::kRead,
                                     Call::kWrite, Call::kRead}));
  EXPECT_EQ(terminal.Screen().Row(5), std::string(9, ' ') + "ab");
  EXPECT_EQ(terminal.Screen().At(11, 5).foreground, 93);
  console.Pause(milliseconds{0});  // the Enter's line end waits for it like any drawing
  EXPECT_EQ(terminal.Writes().back(), "\r\n");
  ExpectCursorAt(1, 6);
}

TEST_F(ConsoleTest, LineKeepsAndEchoesOnly126Characters) {
  terminal.Type(std::string(130, 'k') + "\r");
  EXPECT_EQ(console.GetLine(), std::string(126, 'k'));
  console.Pause(milliseconds{0});
  EXPECT_EQ(terminal.Screen().Row(1), std::string(80, 'k'));
  EXPECT_EQ(terminal.Screen().Row(2), std::string(46, 'k'));
  EXPECT_EQ(terminal.Screen().Bells(), 0);
  ExpectCursorAt(1, 3);
}

TEST_F(ConsoleTest, EscBlanksTheLineAndPutsTheCursorBackWhereItStarted) {
  console.MoveCursor(10, 5);
  terminal.Type("abc\x1b");
  terminal.TimeOut();
  terminal.Type("x\r");
  EXPECT_EQ(console.GetLine(), "x");
  EXPECT_EQ(terminal.Screen().Row(5), std::string(9, ' ') + "x");
}

TEST_F(ConsoleTest, ErasingStopsInColumnOneAfterAWrap) {
  console.MoveCursor(79, 5);
  terminal.Type("abc\b\b\bx\r");
  EXPECT_EQ(console.GetLine(), "x");
  console.Pause(milliseconds{0});
  EXPECT_EQ(terminal.Screen().Row(5), std::string(78, ' ') + "ab");
  EXPECT_EQ(terminal.Screen().Row(6), "x");
  ExpectCursorAt(1, 7);
}

TEST_F(ConsoleTest, LineDropsAPendingScanCodeAndIgnoresExtendedKeys) {
  terminal.Type("\x1b[6~");
  EXPECT_EQ(console.GetKey(), 0);
  terminal.Type("a\x1b[6~b\r");
  EXPECT_EQ(console.GetLine(), "ab");
  EXPECT_EQ(terminal.Screen().Row(1), "ab");
}

TEST_F(ConsoleTest, EnterOnAnEmptyLineGivesAnEmptyTextAndALineEnd) {
  console.MoveCursor(10, 5);
  terminal.Type("\r");
  EXPECT_EQ(console.GetLine(), "");
  console.Pause(milliseconds{0});
  ExpectCursorAt(1, 6);
}

TEST_F(ConsoleTest, RecallBringsBackTheLastLineReadAcrossKeyReads) {
  terminal.Type("ABCD\r");
  EXPECT_EQ(console.GetLine(), "ABCD");
  terminal.Type("q");
  EXPECT_EQ(console.GetKey(), 'q');
  console.MoveCursor(1, 10);
  terminal.Type("X\x06\r");
  EXPECT_EQ(console.GetLine(), "XBCD");
  EXPECT_EQ(terminal.Screen().Row(10), "XBCD");
}

}  // namespace
}  // namespace console_test
