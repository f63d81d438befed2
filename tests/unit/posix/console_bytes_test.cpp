#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/posix/ansi_port.hpp"
#include "console/posix/key_decoder.hpp"
#include "unit/console_scenes.hpp"
#include "unit/fake_program_end.hpp"
#include "unit/posix/fake_terminal.hpp"

namespace console_test {
namespace {

using console::Console;
using std::chrono::milliseconds;
using Call = FakeTerminal::Call;

// The console's rules are tested on every platform at the level of cells (unit/console_test.cpp),
// on scenes shared with these tests (unit/console_scenes.hpp); these are the bytes the ANSI port
// sends for them, and what it makes of the terminal's bytes and events.

// What another program leaves while the console is stopped: its own text, colours and cursor.
constexpr std::string_view kOtherProgram = "\x1b[2J\x1b[24;1H\x1b[31;5m[1]+ Stopped\r\n$ fg";

// A console on a fake terminal through the ANSI port, neither opened nor cleared, with what the
// shared scenes script.
struct Rig {
  explicit Rig(console::ScreenSize reported = {}, console::ScreenSize shown = {})
      : terminal(reported, shown) {}

  void Type(std::string bytes) { terminal.Type(std::move(bytes)); }
  void HangUp() { terminal.HangUp(); }
  void Interrupt(std::function<void()> happening) { terminal.Interrupt(std::move(happening)); }
  void Resume(std::function<void()> happening) { terminal.Resume(std::move(happening)); }
  void FailOutput() { terminal.FailWrites(); }
  void LeaveToOthers() { terminal.DrawOnScreen(kOtherProgram); }
  void PressBreakKey() { break_flag.Set(); }
  // Opens the console and forgets the opening's questions and the answer read.
  void OpenConsole() {
    console.OpenConsole();
    terminal.ForgetHistory();
  }

  FakeTerminal terminal;
  console::AnsiPort port{terminal};
  console::BreakFlag break_flag;
  FakeProgramEnd end;
  Console console{port, break_flag, end};
};

// An opened console on a cleared 80 by 25 screen, with the writes so far forgotten.
class ConsoleBytesTest : public testing::Test {
 protected:
  void SetUp() override {
    console.OpenConsole();
    console.ClearScreen();
    console.Pause(milliseconds{0});  // sends the clear
    terminal.ForgetHistory();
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
  rig.OpenConsole();
  rig.console.PutLine("A");
  rig.console.PutLine("B");
  rig.console.Pause(milliseconds{0});
  EXPECT_EQ(rig.terminal.Writes(), std::vector<std::string>{"\x1b[H\x1b[mA\r\nB\r\n"});
  EXPECT_EQ(rig.terminal.Screen().At(1, 1).glyph, "A");
  EXPECT_EQ(rig.terminal.Screen().At(1, 2).glyph, "B");
  EXPECT_EQ(rig.terminal.Screen().At(2, 1).glyph,
            "?");  // the screen was not cleared
}

// --- The terminal's background ---

constexpr std::string_view kQuestions = "\x1b]11;?\x1b\\\x1b[c";
constexpr std::string_view kWhite = "\x1b]11;rgb:ffff/ffff/ffff\x1b\\";
constexpr std::string_view kAttributes = "\x1b[?62;22c";

// Every cell of the screen shows the black background.
void ExpectAllOnBlack(const FakeScreen& screen) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(screen.At(column, row).background, 40) << "(" << column << ", " << row << ")";
    }
  }
}

// The questions go out first; the wait for their answers ends with the device attributes, or
// with the limit where nothing answers at all.
TEST(ConsoleBytesBackground, OpeningAsksAndWaitsOnlyUntilTheAttributesOrTheLimit) {
  using Timeout = std::optional<milliseconds>;
  for (const bool answers : {true, false}) {
    SCOPED_TRACE(answers ? "attributes answered" : "nothing answered");
    Rig rig;
    rig.terminal.AnswerQuestionsWith(answers ? std::string(kAttributes) : "");
    if (!answers) rig.terminal.TimeOut();
    rig.console.OpenConsole();
    EXPECT_EQ(rig.terminal.Writes(), std::vector<std::string>{std::string(kQuestions)});
    ASSERT_EQ(rig.terminal.ReadTimeouts().size(), 1u);
    const Timeout wait = rig.terminal.ReadTimeouts()[0];
    ASSERT_TRUE(wait.has_value());
    EXPECT_GT(*wait, milliseconds{0});
    EXPECT_LE(*wait, console::kAnswerWait);
    rig.console.ClearScreen();
    rig.console.Pause(milliseconds{0});
    EXPECT_EQ(rig.terminal.Writes().back(), "\x1b[m\x1b[2J\x1b[H");
  }
}

// A light terminal: the first frame is drawn on black, every erase and scroll keeping it. Keys
// typed before and between the answers are read after them, in order.
TEST(ConsoleBytesBackground, LightTerminalGetsEveryCellOnBlackAndTheKeysInOrder) {
  Rig rig;
  rig.terminal.AnswerQuestionsWith("");
  rig.Type("a");
  rig.Type("b" + std::string(kWhite) + "c");
  rig.Type(std::string(kAttributes) + "d");
  rig.console.OpenConsole();
  rig.console.SetForeground(14);
  rig.console.ClearScreen();
  rig.console.MoveCursor(1, 25);
  rig.console.PutLine("line");
  rig.console.SetForeground(2);
  rig.console.PutLine("");
  EXPECT_EQ(rig.console.GetKey(), 'a');
  EXPECT_EQ(rig.console.GetKey(), 'b');
  EXPECT_EQ(rig.console.GetKey(), 'c');
  EXPECT_EQ(rig.console.GetKey(), 'd');
  EXPECT_TRUE(rig.terminal.Writes().at(1).starts_with("\x1b[0;40m\x1b[93m\x1b[2J"))
      << rig.terminal.Writes().at(1);
  ExpectAllOnBlack(rig.terminal.Screen());
  EXPECT_EQ(rig.terminal.Screen().Row(23), "line");
}

// An answer after the limit, with a key: the key is read, and the screen is drawn whole again on
// black before it.
TEST(ConsoleBytesBackground, LateLightAnswerDrawsTheWholeScreenAnewOnBlack) {
  Rig rig;
  rig.terminal.AnswerQuestionsWith("");
  rig.terminal.TimeOut();
  rig.console.OpenConsole();
  rig.console.SetForeground(2);
  rig.console.ClearScreen();
  rig.console.MoveCursor(31, 11);
  rig.console.PutLine("(C) Configure");
  rig.console.Pause(milliseconds{0});
  rig.terminal.ForgetWrites();
  rig.Type(std::string(kWhite) + std::string(kAttributes) + "x");
  EXPECT_EQ(rig.console.GetKey(), 'x');
  ASSERT_EQ(rig.terminal.Writes().size(), 1u);
  EXPECT_EQ(rig.terminal.Writes()[0], "\x1b[0;40m\x1b[32m\x1b[2J\x1b[11;31H(C) Configure\r\n \r");
  ExpectAllOnBlack(rig.terminal.Screen());
}

// A dark terminal, or a colour in a form not understood, keeps the terminal's own background.
TEST(ConsoleBytesBackground, DarkOrUnknownBackgroundStaysTheTerminals) {
  for (const std::string_view answer :
       {"\x1b]11;rgb:0000/0000/0000\x1b\\", "\x1b]11;rgb:00/00/00\a", "\x1b]11;white\a"}) {
    Rig rig;
    rig.terminal.AnswerQuestionsWith(std::string(answer) + std::string(kAttributes));
    rig.console.OpenConsole();
    rig.console.ClearScreen();
    rig.console.Pause(milliseconds{0});
    EXPECT_EQ(rig.terminal.Writes().back(), "\x1b[m\x1b[2J\x1b[H");
    EXPECT_EQ(rig.terminal.Screen().At(1, 1).background, 49);
  }
}

// The ANSI port takes its columns from the reported size: a line through the last column goes on
// with a line end of its own there, never with the terminal's deferred wrap.
class ConsoleBytesWidth : public testing::TestWithParam<scenes::SizeCase> {};

TEST_P(ConsoleBytesWidth, IsTheReportedOneAndTheLastColumnEndsWithALineEnd) {
  const console::ScreenSize used = GetParam().used;
  Rig rig(GetParam().reported, used);
  rig.OpenConsole();
  scenes::MoveToTheLastCellAndPastIt(rig.console, used);
  rig.terminal.ForgetWrites();
  scenes::PutLineFromTheLastColumn(rig.console, used.columns);
  const std::string output = rig.terminal.Output();
  EXPECT_TRUE(output.ends_with("a\r\nb\r\n")) << output;
}

INSTANTIATE_TEST_SUITE_P(Reported, ConsoleBytesWidth, testing::ValuesIn(scenes::kSizeCases));

// A write fails at the first wait after the drawing: nothing more is written, not even at the
// close.
TEST(ConsoleFailedWrite, NothingMoreIsWrittenAfterIt) {
  for (const auto& [name, wait] : scenes::kWaits) {
    SCOPED_TRACE(name);
    Rig rig;
    rig.OpenConsole();
    scenes::PutLineThatCannotBeShown(rig);
    EXPECT_EQ(rig.terminal.CountOf(Call::kWrite), 0u);
    // Named in the capture: clang 14, which clang-tidy 14 parses with, cannot capture a structured
    // binding.
    ExitCodeOf([&rig, run = wait] { run(rig.console); });
    rig.console.CloseConsole();
    EXPECT_EQ(rig.terminal.Calls(), (std::vector<Call>{Call::kWrite, Call::kClose}));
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

// The colours a terminal shows where it was written or erased, as some draw the cursor in them.
struct ShownColour {
  int column;
  int row;
  int foreground;
  bool blink = false;
};

// A shared scene drawn and shown, then one more, whose writes are the shortest form.
struct SceneBytes {
  const char* name;
  void (*before)(Console&);
  void (*scene)(Console&);
  std::vector<std::string> writes;
  std::vector<ShownColour> colours = {};
};

void PrintTo(const SceneBytes& scene, std::ostream* out) { *out << scene.name; }

const SceneBytes kSceneBytes[] = {
    // The line wraps at once; its line end is a move like any other, down past the row it skips.
    {"LineOf80",
     scenes::PutKeptRow,
     scenes::PutLineOf80,
     {"\x1b[5H" + std::string(80, 'x') + "\r\n\n"}},
    // The character goes where the scrolls have moved it. They moved only blanks, so they are left
    // out.
    {"BottomRightCell",
     [](Console&) {},
     scenes::PutLineInTheBottomRightCell,
     {"\x1b[23;80HZ\r\n\n"}},
    // The background is never changed; the old text's rest is erased in the colour of the clear,
    // and the blank the cursor ends on, written first, is yellow too.
    {"ClearInYellow",
     scenes::PutOldTextThenTakeYellow,
     scenes::ClearAndPutNewLine,
     {"\x1b[93m \x1b[Hnew\x1b[K\r\n"},
     {{1, 1, 93}, {1, 2, 93}}},
    // The screen drawn again without its message: the message's row is erased in the colour of
    // the blanks it leaves, which is the one in force, and the cursor goes back up. The menu's
    // clear was yellow this time: the blank under the cursor, which some terminals draw the cursor
    // in, is written again in it.
    {"RowThatOnlyGoesBlank",
     scenes::DrawMenuChoicesWithAMessage,
     [](Console& console) {
       scenes::DrawMenuChoices(console);
       console.Pause(milliseconds{0});
     },
     {"\x1b[A\x1b[K\x1b[A \r"},
     {{33, 16, 93}, {1, 15, 93}}},
    // The menu drawn after a screen in light magenta: its clear is in light magenta, the colour
    // the blank under the cursor keeps, and is written in, since a terminal may have cleared it in
    // its default colours instead.
    {"MenuAfterALightMagentaScreen",
     [](Console& console) {
       console.SetForeground(13);
       console.ClearScreen();
       console.PutLine("Got it?");
       console.Pause(milliseconds{0});
     },
     [](Console& console) {
       scenes::DrawMenuChoices(console);
       console.Pause(milliseconds{0});
     },
     {"\x1b[2J\x1b[15H \x1b[11;31H\x1b[32m(X) Choice\n\x1b[10D(X) Choice\n\x1b[10D(X) Choice"
      "\n\x1b[10D(X) Choice\r\n"},
     {{1, 15, 95}}},
};

class ConsoleBytesScene : public ConsoleBytesTest,
                          public testing::WithParamInterface<SceneBytes> {};

TEST_P(ConsoleBytesScene, IsSentInItsShortestForm) {
  GetParam().before(console);
  terminal.ForgetWrites();
  GetParam().scene(console);
  EXPECT_EQ(terminal.Writes(), GetParam().writes);
  for (const ShownColour& colour : GetParam().colours) {
    const ShownCell& cell = terminal.Screen().At(colour.column, colour.row);
    EXPECT_EQ(cell.foreground, colour.foreground) << colour.column << "," << colour.row;
    EXPECT_EQ(cell.blink, colour.blink) << colour.column << "," << colour.row;
  }
}

// Terminals that draw the cursor in its cell's colours differ in the colours they give a blanked
// cell: the one under the cursor shows the same colours on a terminal that erases in its default
// colours as on one that erases in the colours in force.
TEST_P(ConsoleBytesScene, LeavesTheCursorsCellInItsColoursWhateverAnEraseGivesIt) {
  Rig erasing_in_default;
  erasing_in_default.terminal.EraseInDefaultColours();
  erasing_in_default.OpenConsole();
  erasing_in_default.console.ClearScreen();
  for (Rig* shown : {&rig, &erasing_in_default}) {
    GetParam().before(shown->console);
    GetParam().scene(shown->console);
  }
  const FakeScreen& in_force = terminal.Screen();
  const FakeScreen& in_default = erasing_in_default.terminal.Screen();
  const ShownCell& wanted = in_force.At(in_force.CursorColumn(), in_force.CursorRow());
  const ShownCell& got = in_default.At(in_default.CursorColumn(), in_default.CursorRow());
  EXPECT_EQ(got.foreground, wanted.foreground);
  EXPECT_EQ(got.blink, wanted.blink);
}

INSTANTIATE_TEST_SUITE_P(Scenes, ConsoleBytesScene, testing::ValuesIn(kSceneBytes),
                         [](const testing::TestParamInfo<SceneBytes>& scene) {
                           return std::string(scene.param.name);
                         });

// A screen that comes back as a difference (a message's row blanked) leaves the message's colour
// in force; the clear of the next screen still goes out in the colour in force at that clear,
// which some terminals give the cleared cells and the cursor over them; others give them their
// default colours, so the blank that the cursor ends on is written in it too.
TEST_F(ConsoleBytesTest, ClearGoesOutInTheColourInForceAtTheClear) {
  scenes::DrawRowsWithAMessageThenWithout(console);
  terminal.ForgetWrites();
  scenes::ClearAndPutNextInLightMagenta(console);
  EXPECT_EQ(terminal.Output(), "\x1b[32m\x1b[2J\x1b[2H \x1b[H\x1b[95mnext\r\n");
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

// The terminal goes away while a key is awaited: nothing more is written, not even at the close.
TEST_F(ConsoleBytesTest, GoneTerminalGetsNothingMoreWritten) {
  scenes::LoseTheDisplayAtAKeyRead(rig);
  console.CloseConsole();
  EXPECT_EQ(terminal.Writes(), std::vector<std::string>{"before\r\n"});
  const std::vector<Call> tail(terminal.Calls().end() - 3, terminal.Calls().end());
  EXPECT_EQ(tail, (std::vector<Call>{Call::kWrite, Call::kRead, Call::kClose}));
}

// --- Stop and continue ---

// Each continue sends the screen whole, byte for byte as a first frame on an unknown terminal
// sends it: colours reset, the screen erased in the colour of its clear, every visible cell, the
// cursor.
TEST_F(ConsoleBytesTest, EachContinueSendsTheWholeScreenAsAFirstFrameDoes) {
  Rig reference;
  reference.OpenConsole();
  scenes::DrawColourfulScreen(reference.console);
  reference.console.Pause(milliseconds{0});
  const std::string first_frame = reference.terminal.Output();
  ASSERT_TRUE(first_frame.starts_with("\x1b[m\x1b[93m\x1b[2J")) << first_frame;

  scenes::DrawColourfulScreen(console);
  console.Pause(milliseconds{0});
  terminal.ForgetWrites();
  scenes::ContinueTwiceOverAnotherProgram(rig);
  EXPECT_EQ(terminal.Writes(), (std::vector<std::string>{first_frame, first_frame}));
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

// A message on the bottom row of a short terminal scrolls the screen: the row that comes in takes
// the colour in force at the scroll, as the model's did, and the blank the cursor ends on in it is
// written in that colour, for terminals that bring the row in in their default colours.
TEST(ConsoleBytesScroll, RowThatComesInTakesTheColourOfTheScroll) {
  Rig rig({80, 16}, {80, 16});
  rig.OpenConsole();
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
  EXPECT_EQ(rig.terminal.Output(), "\n\x1b[93m\n \x1b[15;23HConfigure the damn thing first!\r\n");
  EXPECT_EQ(rig.terminal.Screen().Row(13), std::string(30, ' ') + "(Q) Quit");
  EXPECT_EQ(rig.terminal.Screen().Row(15),
            std::string(22, ' ') + "Configure the damn thing first!");
  for (int column = 1; column <= 80; ++column) {
    EXPECT_EQ(rig.terminal.Screen().At(column, 16).foreground, 93) << "column " << column;
  }
  EXPECT_EQ(rig.terminal.Screen().CursorRow(), 16);
}

// After a prompt line, the answer starts at the beginning of the next row, where the cursor
// already waits in the prompt's colour. The screen was cleared in another colour, as the
// configuration screen is, so the cursor's cell after each echo may lack its colour on some
// terminals; it is where the next echo goes, and is not written for that.
TEST_F(ConsoleBytesTest, EchoOfEachKeyAfterAPromptIsOneByte) {
  console.SetForeground(2);
  console.MoveCursor(1, 9);
  console.PutLine("an earlier answer");
  console.Pause(milliseconds{0});
  terminal.ForgetWrites();
  console.ClearScreen();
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

// --- The break key ---

// The break while a key is awaited: the caret and C in a write of their own, and the keys typed
// ahead dropped at the terminal, with no read after them.
TEST_F(ConsoleBytesTest, BreakWhileWaitingDropsTheTerminalsKeysTypedAhead) {
  scenes::BreakWhileWaitingWithKeysTypedAhead(rig);
  EXPECT_EQ(terminal.Writes(), (std::vector<std::string>{"prompt\r\n", "^C\r\n"}));
  EXPECT_EQ(terminal.CountOf(Call::kRead), 1u);  // no waiting on for another key
  EXPECT_EQ(terminal.CountOf(Call::kDiscardInput), 1u);
  EXPECT_EQ(terminal.UnreadInputs(), 0u);
}

}  // namespace
}  // namespace console_test
