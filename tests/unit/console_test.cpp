#include "console/console.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <tuple>
#include <vector>

#include "console/code_page_437.hpp"
#include "console/key_decoder.hpp"
#include "unit/fake_terminal.hpp"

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
  console::BreakFlag break_flag;
  FakeProgramEnd end;
  Console console{terminal, break_flag, end};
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

TEST(ConsoleOpen, FirstOutputPlacesTheCursorAndResetsColoursOnce) {
  Rig rig;
  rig.console.OpenConsole();
  rig.console.PutLine("A");
  rig.console.PutLine("B");
  EXPECT_EQ(rig.terminal.Writes(), (std::vector<std::string>{"\x1b[H\x1b[mA\r\n", "B\r\n"}));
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
  EXPECT_EQ(rig.terminal.Screen().At(columns, 1).glyph, "a");
  EXPECT_EQ(rig.terminal.Screen().Row(2), "b");
}

INSTANTIATE_TEST_SUITE_P(Reported, ConsoleSize,
                         testing::Values(SizeCase{{80, 25}, {80, 25}}, SizeCase{{0, 0}, {80, 25}},
                                         SizeCase{{100, 30}, {100, 30}},
                                         SizeCase{{0, 30}, {80, 30}},
                                         SizeCase{{132, 0}, {132, 25}}));

TEST_F(ConsoleTest, CloseWritesNothingAndIsSafeTwice) {
  console.SetForeground(14);
  console.PutLine("last words");
  const std::size_t writes = terminal.CountOf(Call::kWrite);
  console.CloseConsole();
  console.CloseConsole();
  EXPECT_EQ(terminal.CountOf(Call::kWrite), writes);
  EXPECT_EQ(terminal.CountOf(Call::kClose), 1u);
  EXPECT_EQ(terminal.Calls().back(), Call::kClose);
  EXPECT_EQ(terminal.Screen().Row(1), "last words");
}

TEST_F(ConsoleTest, FailedWriteEndsWithoutMoreOutput) {
  const std::size_t writes = terminal.CountOf(Call::kWrite);
  terminal.FailWrites();
  EXPECT_EQ(ExitCodeOf([&] { console.PutLine("lost"); }), 255);
  console.CloseConsole();
  EXPECT_EQ(terminal.CountOf(Call::kWrite), writes + 1);
  EXPECT_EQ(terminal.Calls().back(), Call::kClose);
}

// --- Output ---

TEST_F(ConsoleTest, MoveCursorIgnoresPositionsOffTheScreen) {
  console.MoveCursor(10, 10);
  terminal.ForgetWrites();
  for (const auto& [column, row] : {std::pair{0, 5}, {5, 0}, {81, 5}, {5, 26}, {0, 0}}) {
    console.MoveCursor(static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row));
  }
  EXPECT_EQ(terminal.Output(), "");
  console.PutLine("x");
  EXPECT_EQ(terminal.Screen().At(10, 10).glyph, "x");
}

// A menu's worth of lines: the clear and each move and colour go out once, in
// the shortest form, in one write with the line they come before.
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
  EXPECT_EQ(terminal.Writes(), (std::vector<std::string>{"\x1b[2J\x1b[8;23H\x1b[35mTitle\r\n",
                                                         "\n\n\x1b[30C\x1b[32m(C) Configure\r\n",
                                                         "\x1b[30C(I) Install\r\n"}));
  EXPECT_EQ(terminal.Screen().Row(12), std::string(30, ' ') + "(I) Install");
}

// A clear or a move waits for the line it comes before, and goes out before any
// wait and at the close, so the terminal's cursor is the model's whenever the
// program waits or ends.
TEST_F(ConsoleTest, ClearAndMoveLeaveWithTheNextLineOrBeforeTheNextWait) {
  console.MoveCursor(5, 3);
  EXPECT_EQ(terminal.Output(), "");
  console.PutLine("one");
  EXPECT_EQ(terminal.Writes(), std::vector<std::string>{"\x1b[3;5Hone\r\n"});

  using Seen = std::tuple<int, int, std::string>;  // cursor column and row, and row 3
  const auto look = [&] {
    return Seen{terminal.Screen().CursorColumn(), terminal.Screen().CursorRow(),
                terminal.Screen().Row(3)};
  };
  Seen at_read;
  Seen at_sleep;
  console.ClearScreen();
  console.MoveCursor(7, 9);
  terminal.Type("k", [&] { at_read = look(); });
  EXPECT_EQ(console.GetKey(), 'k');
  console.MoveCursor(20, 12);
  terminal.DuringSleep([&] { at_sleep = look(); });
  console.Pause(milliseconds{500});
  EXPECT_EQ(at_read, (Seen{7, 9, ""}));
  EXPECT_EQ(at_sleep, (Seen{20, 12, ""}));

  console.MoveCursor(30, 15);
  const std::size_t writes = terminal.CountOf(Call::kWrite);
  console.CloseConsole();
  EXPECT_EQ(terminal.CountOf(Call::kWrite), writes + 1);
  EXPECT_EQ(terminal.Calls().back(), Call::kClose);
  ExpectCursorAt(30, 15);
}

TEST_F(ConsoleTest, EachPutLineIsOneWrite) {
  for (const std::size_t length : {0u, 1u, 126u, 127u, 128u, 255u}) {
    const std::size_t before = terminal.CountOf(Call::kWrite);
    console.PutLine(std::string(length, 'w'));
    EXPECT_EQ(terminal.CountOf(Call::kWrite), before + 1) << "a line of " << length;
  }
}

TEST_F(ConsoleTest, LineOf80CharactersWrapsAtOnceAndSkipsTheNextRow) {
  console.MoveCursor(1, 6);
  console.PutLine("keep");
  console.MoveCursor(1, 5);
  terminal.ForgetWrites();
  console.PutLine(std::string(80, 'x'));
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
  EXPECT_EQ(terminal.Screen().Row(1), "row 2");
  EXPECT_EQ(terminal.Screen().Row(23), "row 24");
  EXPECT_EQ(terminal.Screen().Row(24), "last");
  EXPECT_EQ(terminal.Screen().At(1, 24).foreground, 93);
  EXPECT_EQ(terminal.Screen().Row(25), "");
  ExpectCursorAt(1, 25);
}

TEST_F(ConsoleTest, BottomRightCellScrollsAtOnce) {
  console.MoveCursor(80, 25);
  terminal.ForgetWrites();
  console.PutLine("Z");
  EXPECT_EQ(terminal.Writes(), std::vector<std::string>{"\x1b[25;80HZ\r\n\n"});
  EXPECT_EQ(terminal.Screen().At(80, 23).glyph, "Z");
  EXPECT_EQ(terminal.Screen().Row(24), "");
  ExpectCursorAt(1, 25);
}

TEST_F(ConsoleTest, ShortLineOverALongerOneReplacesOnlyItsOwnCells) {
  console.MoveCursor(1, 3);
  console.PutLine("Hello, world");
  console.MoveCursor(1, 3);
  console.PutLine("Bye");
  EXPECT_EQ(terminal.Screen().Row(3), "Byelo, world");
}

TEST_F(ConsoleTest, ClearInYellowBlanksTheScreenAndLaterTextIsYellow) {
  console.PutLine("old text");
  console.SetForeground(14);
  terminal.ForgetWrites();
  console.ClearScreen();
  console.PutLine("new");
  EXPECT_EQ(terminal.Writes(),  // the background is never changed
            std::vector<std::string>{"\x1b[2J\x1b[H\x1b[93mnew\r\n"});
  EXPECT_EQ(terminal.Screen().Row(1), "new");
  for (int row = 2; row <= 25; ++row) {
    EXPECT_EQ(terminal.Screen().Row(row), "") << "row " << row;
  }
  EXPECT_EQ(terminal.Screen().At(1, 1).foreground, 93);
  EXPECT_FALSE(terminal.Screen().At(1, 1).blink);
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
    EXPECT_EQ(terminal.Screen().At(1, row).foreground, shown.foreground) << int{shown.colour};
    EXPECT_EQ(terminal.Screen().At(1, row).blink, shown.blink) << int{shown.colour};
    ++row;
  }
}

TEST_F(ConsoleTest, BellBackspaceReturnAndLineFeedInATextFollowTheWritingRule) {
  console.PutLine("AB\bC\rD\nE\aF");
  EXPECT_EQ(terminal.Screen().Row(1), "DC");
  EXPECT_EQ(terminal.Screen().Row(2), " EF");
  EXPECT_EQ(terminal.Screen().Bells(), 1);
  ExpectCursorAt(1, 3);
}

TEST_F(ConsoleTest, OtherControlAndHighBytesShowAsTheirGlyphs) {
  const std::string bytes("\x00\x01\x09\x1b[2J\x7f\x80\xb3\xff", 11);
  std::string glyphs;
  for (const char byte : bytes) {
    const auto code = static_cast<std::uint8_t>(byte);
    glyphs +=
        (code >= 32 && code < 127) ? std::string(1, byte) : std::string(console::GlyphOf(code));
  }
  console.PutLine(bytes);
  EXPECT_EQ(terminal.Output(), glyphs + "\r\n");
  for (int column = 1; column <= 11; ++column) {
    const auto code = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(column - 1)]);
    EXPECT_EQ(terminal.Screen().At(column, 1).glyph, (code >= 32 && code < 127)
                                                         ? std::string(1, static_cast<char>(code))
                                                         : std::string(console::GlyphOf(code)));
  }
}

// --- Keys ---

TEST_F(ConsoleTest, KeysComeAsTypedWithNothingEchoed) {
  terminal.Type("aZ\x03\x1a\t\r\x7f");
  std::vector<int> keys;
  for (int i = 0; i < 7; ++i) {
    keys.push_back(console.GetKey());
  }
  EXPECT_EQ(keys, (std::vector<int>{'a', 'Z', 3, 26, 9, 13, 8}));
  EXPECT_EQ(terminal.Output(), "");
}

TEST_F(ConsoleTest, ExtendedKeyGivesZeroThenItsScanCodeWithoutReading) {
  for (const auto& [sequence, scan] :
       {std::pair{"\x1b[6~", 81}, {"\x1b[5~", 73}, {"\x1b[20~", 67}}) {
    terminal.Type(sequence);
    EXPECT_EQ(console.GetKey(), 0) << sequence + 1;
    const std::size_t reads = terminal.CountOf(Call::kRead);
    EXPECT_EQ(console.GetKey(), scan) << sequence + 1;
    EXPECT_EQ(terminal.CountOf(Call::kRead), reads);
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

TEST_F(ConsoleTest, GoneTerminalEndsTheProgramWritingNothing) {
  console.PutLine("before");
  terminal.ForgetWrites();
  terminal.HangUp();
  EXPECT_EQ(ExitCodeOf([&] { console.GetKey(); }), 255);
  console.CloseConsole();
  EXPECT_EQ(terminal.Output(), "");
  EXPECT_EQ(terminal.Calls().back(), Call::kClose);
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
  terminal.ForgetWrites();
  terminal.Interrupt([&] { PressBreakKey(); });
  terminal.Type("typed ahead");
  EXPECT_EQ(ExitCodeOf([&] { console.GetKey(); }), 255);
  EXPECT_EQ(terminal.Output(), "^C\r\n");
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
  EXPECT_EQ(terminal.Writes().back(), "\x1b[2J\x1b[9B\x1b[93mnext\r\n^C\r\n");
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
  EXPECT_EQ(terminal.Writes(), (std::vector<std::string>{"\x1b[5;10H", "\x1b[93ma", "b", "\r\n"}));
  const std::vector<Call> tail(terminal.Calls().end() - 7, terminal.Calls().end());
  EXPECT_EQ(tail, (std::vector<Call>{Call::kWrite, Call::kRead, Call::kWrite, Call::kRead,
                                     Call::kWrite, Call::kRead, Call::kWrite}));
  EXPECT_EQ(terminal.Screen().Row(5), std::string(9, ' ') + "ab");
  EXPECT_EQ(terminal.Screen().At(11, 5).foreground, 93);
  ExpectCursorAt(1, 6);
}

TEST_F(ConsoleTest, LineKeepsAndEchoesOnly126Characters) {
  terminal.Type(std::string(130, 'k') + "\r");
  EXPECT_EQ(console.GetLine(), std::string(126, 'k'));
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
