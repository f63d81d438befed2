/*
 * Checks the screen model, which keeps cells, a cursor and a record of damage as bytes are written
 * to it. One table goes through the writing rule byte by byte; the other tests cover scrolling,
 * clearing, cursor limits, runs of plain text and the forgetting of damage. Rows and columns count
 * from 1, and each test builds its own small screen.
 */
#include "console/screen_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace console {
namespace {

constexpr Attribute kYellow{14, false};

std::string RowText(const ScreenModel& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.Columns(); ++column) {
    text += static_cast<char>(screen.CellAt(Position{column, row}).character);
  }
  // On a blank row find_last_not_of returns npos, and adding 1 wraps it to 0, so the result is the
  // empty string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// `written` names the cell as it was before any scroll, and is empty when the byte changes the
// cursor, the bell count or the scroll count but no cell.
struct WriteCase {
  const char* name;
  Position from;
  std::uint8_t byte;
  Position to;
  bool bell;
  std::optional<Position> written;
  bool scrolled;
};

class WritingRule : public testing::TestWithParam<WriteCase> {};

std::size_t WrittenCount(const ScreenModel& screen) {
  const std::vector<bool>& written = screen.Damage().written;
  return static_cast<std::size_t>(std::count(written.begin(), written.end(), true));
}

// On a 10 by 4 screen; the damage names the cell written where the scroll has moved it.
TEST_P(WritingRule, MovesTheCursorAndWritesOnlyWhatItSays) {
  const WriteCase& write = GetParam();
  ScreenModel screen(10, 4, kYellow);
  ASSERT_TRUE(screen.MoveCursor(write.from));
  screen.Write(write.byte);
  EXPECT_EQ(screen.Cursor(), write.to);
  EXPECT_EQ(screen.Damage().bells, write.bell ? 1 : 0);
  EXPECT_EQ(screen.Damage().scrolls, write.scrolled ? 1 : 0);
  EXPECT_FALSE(screen.Damage().cleared);
  EXPECT_EQ(WrittenCount(screen), write.written ? 1U : 0U);
  if (write.written) {
    // A scroll moves every row up by one: the character written at column 10, row 4 is found at
    // column 10, row 3, and its damage mark has moved with it.
    const Position cell =
        write.scrolled ? Position{write.written->column, write.written->row - 1} : *write.written;
    EXPECT_EQ(screen.CellAt(cell), (Cell{write.byte, kYellow}));
    // The damage is one flat list, so the index depends on the screen's width of 10. `at` throws
    // if the index lies outside the list.
    EXPECT_TRUE(screen.Damage().written.at(CellIndex(cell, 10)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, WritingRule,
    testing::Values(
        WriteCase{"BellStays", {5, 2}, 7, {5, 2}, true, std::nullopt, false},
        WriteCase{"BackspaceMovesLeft", {5, 2}, 8, {4, 2}, false, std::nullopt, false},
        WriteCase{"BackspaceStaysInColumnOne", {1, 2}, 8, {1, 2}, false, std::nullopt, false},
        WriteCase{"CarriageReturn", {5, 2}, 13, {1, 2}, false, std::nullopt, false},
        WriteCase{"LineFeedKeepsTheColumn", {5, 2}, 10, {5, 3}, false, std::nullopt, false},
        WriteCase{"LineFeedOnBottomRowScrolls", {5, 4}, 10, {5, 4}, false, std::nullopt, true},
        WriteCase{"Character", {5, 2}, 'x', {6, 2}, false, Position{5, 2}, false},
        WriteCase{"ControlByteIsACharacter", {5, 2}, 9, {6, 2}, false, Position{5, 2}, false},
        WriteCase{"EscapeIsACharacter", {5, 2}, 27, {6, 2}, false, Position{5, 2}, false},
        WriteCase{"HighByteIsACharacter", {5, 2}, 200, {6, 2}, false, Position{5, 2}, false},
        WriteCase{"LastColumnWrapsAtOnce", {10, 2}, 'x', {1, 3}, false, Position{10, 2}, false},
        WriteCase{"BottomRightScrollsAtOnce", {10, 4}, 'x', {1, 4}, false, Position{10, 4}, true}),
    [](const testing::TestParamInfo<WriteCase>& test) { return std::string(test.param.name); });

TEST(ScreenModel, ScrollingLosesTheTopRowAndBringsABlankRowInTheCurrentAttribute) {
  ScreenModel screen(10, 3, Attribute{});
  // Three rows of text fill the screen without scrolling, because no line feed follows the last
  // one. The cursor stays behind "three" on the bottom row.
  for (const char byte : std::string("one\r\ntwo\r\nthree")) {
    screen.Write(static_cast<std::uint8_t>(byte));
  }
  screen.SetAttribute(kYellow);
  screen.Write('\n');
  EXPECT_EQ(RowText(screen, 1), "two");
  EXPECT_EQ(RowText(screen, 2), "three");
  EXPECT_EQ(RowText(screen, 3), "");
  EXPECT_EQ(screen.CellAt(Position{10, 3}), (Cell{' ', kYellow}));
  // The last letter of "three" has moved from row 3 to row 2 with its old attribute; only the row
  // brought in is yellow.
  EXPECT_EQ(screen.CellAt(Position{5, 2}), (Cell{'e', Attribute{}}));
}

TEST(ScreenModel, ClearBlanksEveryCellInTheCurrentAttributeAndHomesTheCursor) {
  ScreenModel screen(10, 3, Attribute{});
  screen.Write('x');
  screen.MoveCursor(Position{10, 3});
  // Writing in the bottom right corner scrolls: the x leaves at the top and the y goes from row 3
  // to row 2. That is why column 10 of row 2 is among the cells checked.
  screen.Write('y');
  screen.SetAttribute(kYellow);
  screen.Clear();
  EXPECT_EQ(screen.Cursor(), (Position{1, 1}));
  for (const Position cell : {Position{1, 1}, Position{10, 2}, Position{10, 3}}) {
    EXPECT_EQ(screen.CellAt(cell), (Cell{' ', kYellow}));
  }
}

TEST(ScreenModel, MoveCursorIgnoresPositionsOffTheScreen) {
  ScreenModel screen(80, 25, Attribute{});
  ASSERT_TRUE(screen.MoveCursor(Position{80, 25}));
  // Each position is just outside one edge, or zero in one coordinate, with the other coordinate
  // valid. A refused move must leave the cursor where it was.
  for (const Position off : {Position{0, 5}, Position{5, 0}, Position{81, 5}, Position{5, 26}}) {
    EXPECT_FALSE(screen.MoveCursor(off));
    EXPECT_EQ(screen.Cursor(), (Position{80, 25}));
  }
}

// A run of plain text is a shortcut through the writing rule: it must end where the rule byte by
// byte would, and stop before anything the rule treats otherwise.
TEST(ScreenModel, PlainRunIsTheWritingRuleInOneStep) {
  struct RunCase {
    Position from;
    std::string bytes;
    std::size_t run;
  };
  // From column 5 of 10 there are six cells left, yet the run is 5, because writing the sixth
  // would wrap the cursor. In column 10 it is therefore 0. Codes from the space to '~' count as
  // plain, so 0x7F and 0x80 end a run although the rule writes them as characters.
  const RunCase cases[] = {
      {{1, 1}, "Quimbrel", 8}, {{3, 2}, "ab\rcd", 2}, {{1, 3}, "tab\tx", 3},
      {{5, 1}, "abcdefgh", 5}, {{10, 4}, "z", 0},     {{1, 1}, "\x7f~", 0},
      {{2, 2}, "~ }\x80", 3},  {{1, 1}, "", 0},
  };
  for (const RunCase& c : cases) {
    ScreenModel by_rule(10, 4, kYellow);
    ScreenModel by_run(10, 4, kYellow);
    ASSERT_TRUE(by_rule.MoveCursor(c.from));
    ASSERT_TRUE(by_run.MoveCursor(c.from));
    const std::size_t run = by_run.PlainRunLength(c.bytes);
    EXPECT_EQ(run, c.run) << c.bytes;
    by_run.WritePlainRun(std::string_view(c.bytes).substr(0, run));
    // Only the bytes of the run go through the rule, so both screens have been given the same text
    // and every cell and the cursor must agree.
    for (std::size_t i = 0; i < run; ++i) {
      by_rule.Write(static_cast<std::uint8_t>(c.bytes[i]));
    }
    EXPECT_EQ(by_run.Cursor(), by_rule.Cursor()) << c.bytes;
    for (int row = 1; row <= 4; ++row) {
      for (int column = 1; column <= 10; ++column) {
        EXPECT_EQ(by_run.CellAt(Position{column, row}), by_rule.CellAt(Position{column, row}));
      }
    }
  }
}

TEST(ScreenModel, DamageIsWhatHappenedSinceItWasForgotten) {
  ScreenModel screen(10, 3, Attribute{});
  screen.Clear();
  screen.Write('\a');
  screen.ForgetDamage();
  EXPECT_EQ(WrittenCount(screen), 0U);
  EXPECT_FALSE(screen.Damage().cleared);
  EXPECT_EQ(screen.Damage().bells, 0);

  // The earlier Clear put the cursor at column 1, row 1, and forgetting the damage does not move
  // it, so these two go to the top row.
  screen.WritePlainRun("ab");
  screen.MoveCursor(Position{1, 3});
  screen.Write('c');
  screen.Write('\n');  // the row of a and b leaves the screen
  screen.Write('\n');
  EXPECT_EQ(screen.Damage().scrolls, 2);
  // Three cells were written, but two scrolls took a and b off the top and moved c from row 3 to
  // row 1. Marks leave the record together with their cells.
  EXPECT_EQ(WrittenCount(screen), 1U);
  EXPECT_TRUE(screen.Damage().written.at(CellIndex(Position{1, 1}, 10)));
  screen.Clear();
  EXPECT_TRUE(screen.Damage().cleared);
}

TEST(ScreenModel, ColourNumbersAbove15Blink) {
  EXPECT_EQ(AttributeOfColour(0), (Attribute{0, false}));
  EXPECT_EQ(AttributeOfColour(15), (Attribute{15, false}));
  EXPECT_EQ(AttributeOfColour(16), (Attribute{0, true}));
  // 30 is 16 + 14, so it gives colour 14 with blinking on; the low four bits are the colour.
  EXPECT_EQ(AttributeOfColour(30), (Attribute{14, true}));
  EXPECT_EQ(AttributeOfColour(255), (Attribute{15, true}));
}

}  // namespace
}  // namespace console
