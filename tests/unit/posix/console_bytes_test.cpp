#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/posix/ansi_port.hpp"
#include "console/posix/key_decoder.hpp"
#include "unit/fake_program_end.hpp"
#include "unit/posix/fake_terminal.hpp"

namespace console_test {
namespace {

using console::Console;
using std::chrono::milliseconds;
using Call = FakeTerminal::Call;

// The console's rules are tested on every platform at the level of cells (unit/console_test.cpp);
// these are the bytes the ANSI port sends for them, and what it makes of the terminal's bytes and
// events.

// A console on a fake terminal through the ANSI port, neither opened nor cleared.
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
class ConsoleBytesTest : public testing::Test {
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

TEST(ConsoleBytesOpen, FirstOutputPlacesTheCursorAndResetsColoursOnce) {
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

// The ANSI port takes its columns from the reported size: what it sends in the last column
// depends on them.
struct SizeCase {
  console::ScreenSize reported;
  console::ScreenSize used;
};

class ConsoleBytesSize : public testing::TestWithParam<SizeCase> {};

TEST_P(ConsoleBytesSize, IsReadAtOpenWith80By25WhereNoneIsReported) {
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

INSTANTIATE_TEST_SUITE_P(Reported, ConsoleBytesSize,
                         testing::Values(SizeCase{{80, 25}, {80, 25}}, SizeCase{{0, 0}, {80, 25}},
                                         SizeCase{{100, 30}, {100, 30}},
                                         SizeCase{{0, 30}, {80, 30}}, SizeCase{{132, 0}, {132, 25}},
                                         SizeCase{{1000, 65535}, {255, 255}}));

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

// A menu's worth of lines: each move and colour goes out once, in the shortest
// form, all in one write before the wait; clearing a screen that is blank
// already sends nothing. A line's end is a move like any other, so it merges
// with the move that follows it.
TEST_F(ConsoleBytesTest, SendsEachMoveAndColourOnceInItsShortestForm) {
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

TEST_F(ConsoleBytesTest, LineOf80CharactersWrapsAtOnceAndSkipsTheNextRow) {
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

// The character goes where the scrolls have moved it. They moved only blanks, so they are left out.
TEST_F(ConsoleBytesTest, BottomRightCellScrollsAtOnce) {
  console.MoveCursor(80, 25);
  console.PutLine("Z");
  console.Pause(milliseconds{0});
  EXPECT_EQ(terminal.Writes(), std::vector<std::string>{"\x1b[23;80HZ\r\n\n"});
  EXPECT_EQ(terminal.Screen().At(80, 23).glyph, "Z");
  EXPECT_EQ(terminal.Screen().Row(24), "");
  ExpectCursorAt(1, 25);
}

TEST_F(ConsoleBytesTest, ClearInYellowBlanksTheScreenAndLaterTextIsYellow) {
  console.PutLine("old text");
  console.SetForeground(14);
  console.Pause(milliseconds{0});
  terminal.ForgetWrites();
  console.ClearScreen();
  console.PutLine("new");
  console.Pause(milliseconds{0});
  // The background is never changed; the old text's rest is erased in the colour of the clear, and
  // the blank the cursor ends on, written first, is yellow too.
  EXPECT_EQ(terminal.Writes(), std::vector<std::string>{"\x1b[93m \x1b[Hnew\x1b[K\r\n"});
  EXPECT_EQ(terminal.Screen().Row(1), "new");
  for (int row = 2; row <= 25; ++row) {
    EXPECT_EQ(terminal.Screen().Row(row), "") << "row " << row;
  }
  EXPECT_EQ(terminal.Screen().At(1, 1).foreground, 93);
  EXPECT_FALSE(terminal.Screen().At(1, 1).blink);
  EXPECT_EQ(terminal.Screen().At(1, 2).foreground, 93);
}

// A screen that comes back as a difference (a message's row blanked) leaves the message's colour
// in force; the clear of the next screen still goes out in the colour in force at that clear,
// which some terminals give the cleared cells and the cursor over them.
TEST_F(ConsoleBytesTest, ClearGoesOutInTheColourInForceAtTheClear) {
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

TEST_F(ConsoleBytesTest, ForegroundTakesThePaletteColourAndBlinkAbove15) {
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

TEST_F(ConsoleBytesTest, OtherControlAndHighBytesShowAsTheirGlyphs) {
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

TEST_F(ConsoleBytesTest, KeysComeAsTypedWithNothingEchoed) {
  terminal.Type("aZ\x03\x1a\t\r\x7f");
  std::vector<int> keys(7);
  for (int& key : keys) key = console.GetKey();
  EXPECT_EQ(keys, (std::vector<int>{'a', 'Z', 3, 26, 9, 13, 8}));
  EXPECT_EQ(terminal.Output(), "");
}

TEST_F(ConsoleBytesTest, StartOfASequenceWaitsOnlyTheSequenceTimeout) {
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

TEST_F(ConsoleBytesTest, GoneTerminalEndsTheProgramWritingNothingMore) {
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

TEST_F(ConsoleBytesTest, StopKeepsAStartedKeySequenceAndTheBreakKey) {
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

// The screen drawn again without its message: the message's row is erased in the colour of the
// blanks it leaves, which is the one in force, and the cursor goes back up.
TEST_F(ConsoleBytesTest, RowThatOnlyGoesBlankIsErased) {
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
  EXPECT_EQ(terminal.Writes(), std::vector<std::string>{"\x1b[A\x1b[K\x1b[A \r"});
  EXPECT_EQ(terminal.Screen().Row(16), "");
  EXPECT_EQ(terminal.Screen().At(33, 16).foreground, 93);
  EXPECT_EQ(terminal.Screen().Row(14), std::string(30, ' ') + "(X) Choice");
  ExpectCursorAt(1, 15);
  // The menu's clear was yellow this time: the blank under the cursor, which some terminals draw
  // the cursor in, is written again in it.
  EXPECT_EQ(terminal.Screen().At(1, 15).foreground, 93);
}

// A message on the bottom row of a short terminal scrolls the screen: the row that comes in takes
// the colour in force at the scroll, as the model's did.
TEST(ConsoleBytesScroll, RowThatComesInTakesTheColourOfTheScroll) {
  Rig rig({80, 16}, {80, 16});
  rig.console.OpenConsole();
  rig.console.ClearScreen();
  rig.console.SetForeground(2);
  rig.console.MoveCursor(31, 14);
  rig.console.PutLine("(Q) Quit");
  rig.console.Pause(milliseconds{0});
  rig.terminal.ForgetWrites();
  rig.console.SetForeground(14);
  rig.console.PutLine("");
  rig.console.PutLine(std::string(22, ' ') + "Configure the damn thing first!");
  rig.console.Pause(milliseconds{0});
  EXPECT_EQ(rig.terminal.Output(), "\n\x1b[93m\n\x1b[15;23HConfigure the damn thing first!\r\n");
  EXPECT_EQ(rig.terminal.Screen().Row(13), std::string(30, ' ') + "(Q) Quit");
  EXPECT_EQ(rig.terminal.Screen().Row(15),
            std::string(22, ' ') + "Configure the damn thing first!");
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(rig.terminal.Screen().At(column, 16).foreground, 93) << "column " << column;
  }
  EXPECT_EQ(rig.terminal.Screen().CursorRow(), 16);
}

// After a prompt line, the answer starts at the beginning of the next row, where the cursor
// already waits in the prompt's colour.
TEST_F(ConsoleBytesTest, EchoOfEachKeyAfterAPromptIsOneByte) {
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
TEST_F(ConsoleBytesTest, EachContinueSendsTheWholeScreenAsAFirstFrameDoes) {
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

// --- The break key ---

TEST_F(ConsoleBytesTest, BreakWhileWaitingEndsAtOnceAndDiscardsKeysTypedAhead) {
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

}  // namespace
}  // namespace console_test
