/*
 * Checks the exact bytes sent to an ANSI terminal for cursor moves, colours, text, clears and
 * scrolls. One table of cases calls CursorMove directly with a start and a target; another takes
 * an AnsiEmitter from one attribute to the next. The remaining tests drive emitters, which
 * remember cursor and colours between calls, and look at what TakeOutput returns. TakeOutput also
 * empties the buffer, so some tests call it midway to drop the opening move and reset before the
 * bytes they are about.
 */
#include "console/posix/ansi_emitter.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace console {
namespace {

struct MoveCase {
  const char* name;
  // Empty when the cursor's place is unknown, which leaves only the absolute forms.
  std::optional<TerminalCursor> from;
  Position to;
  std::string bytes;
};

class CursorMoves : public testing::TestWithParam<MoveCase> {};

TEST_P(CursorMoves, TakeTheShortestForm) {
  EXPECT_EQ(CursorMove(GetParam().from, GetParam().to), GetParam().bytes);
}

TerminalCursor At(int column, int row) { return TerminalCursor{Position{column, row}}; }
// The state after a character in column 80: the cursor still counts as in that column, and the
// flag says that a wrap is pending.
TerminalCursor AfterLastColumn(int row) { return TerminalCursor{Position{80, row}, true}; }

// The shorter form wins, and a tie goes to the plain control characters: four backspaces are as
// long as ESC [4D and are kept, while five lose to the four bytes of ESC [5D. From 70,2 to 3,20 a
// carriage return, two right and 18 down would take 1 + 4 + 5 bytes, so the absolute form with its
// seven is sent. A line feed must keep the column, so the terminal may not add a carriage return
// to it. Moves with a wrap pending begin with a carriage return, which settles the column first.
INSTANTIATE_TEST_SUITE_P(
    Positions, CursorMoves,
    testing::Values(
        MoveCase{"UnknownToHome", std::nullopt, {1, 1}, "\x1b[H"},
        MoveCase{"UnknownToColumnOne", std::nullopt, {1, 7}, "\x1b[7H"},
        MoveCase{"UnknownToRowOne", std::nullopt, {9, 1}, "\x1b[;9H"},
        MoveCase{"UnknownToBoth", std::nullopt, {23, 8}, "\x1b[8;23H"},
        MoveCase{"AlreadyThere", At(5, 5), {5, 5}, ""},
        MoveCase{"CarriageReturn", At(40, 5), {1, 5}, "\r"},
        MoveCase{"LineEnd", At(40, 5), {1, 6}, "\r\n"},
        MoveCase{"LineFeedKeepsColumn", At(40, 5), {40, 6}, "\n"},
        MoveCase{"ThreeLineFeeds", At(1, 5), {1, 8}, "\n\n\n"},
        MoveCase{"CursorDownBeatsFiveLineFeeds", At(1, 5), {1, 10}, "\x1b[5B"},
        MoveCase{"Backspace", At(40, 5), {39, 5}, "\b"},
        MoveCase{"FourBackspaces", At(40, 5), {36, 5}, "\b\b\b\b"},
        MoveCase{"CursorLeftBeatsFiveBackspaces", At(40, 5), {35, 5}, "\x1b[5D"},
        MoveCase{"CursorRight", At(1, 12), {31, 12}, "\x1b[30C"},
        MoveCase{"OneRightOmitsTheCount", At(30, 12), {31, 12}, "\x1b[C"},
        MoveCase{"CursorUp", At(5, 5), {5, 4}, "\x1b[A"},
        MoveCase{"DownAndRight", At(1, 10), {31, 11}, "\n\x1b[30C"},
        MoveCase{"FarAwayIsAbsolute", At(70, 2), {3, 20}, "\x1b[20;3H"},
        MoveCase{"AfterLastColumnLineEnd", AfterLastColumn(5), {1, 6}, "\r\n"},
        MoveCase{"AfterLastColumnSameCellIsExplicit", AfterLastColumn(5), {80, 5}, "\r\x1b[79C"},
        MoveCase{"AfterLastColumnNoBackspace", AfterLastColumn(5), {79, 5}, "\r\x1b[78C"},
        MoveCase{"AfterLastColumnSkipARow", AfterLastColumn(5), {1, 7}, "\r\n\n"}),
    [](const testing::TestParamInfo<MoveCase>& test) { return std::string(test.param.name); });

// Not the same as palette colour 7: this one is reached by the reset, the other by an explicit 37.
constexpr Attribute kDefault{};

TEST(AnsiEmitter, ResetsColoursOnceBeforeTheFirstCharacter) {
  AnsiEmitter emitter(80);
  emitter.MoveCursor(Position{3, 3});
  EXPECT_EQ(emitter.TakeOutput(), "\x1b[3;3H");
  // The move alone sent no reset; the first character brings it. The second character follows with
  // no move, since the cursor has advanced to it.
  emitter.PutCharacter(Position{3, 3}, 'a', kDefault);
  emitter.PutCharacter(Position{4, 3}, 'b', kDefault);
  EXPECT_EQ(emitter.TakeOutput(), "\x1b[mab");
}

TEST(AnsiEmitter, ResetsColoursBeforeTheFirstClear) {
  AnsiEmitter emitter(80);
  emitter.ClearScreen(kDefault);
  emitter.ClearScreen(kDefault);
  EXPECT_EQ(emitter.TakeOutput(), "\x1b[m\x1b[2J\x1b[2J");
}

// Some terminals give the erased cells, and the cursor over them, the foreground in force.
TEST(AnsiEmitter, ClearGoesOutInTheColoursOfTheBlanksItMakes) {
  AnsiEmitter emitter(80);
  emitter.PutCharacter(Position{1, 1}, 'a', Attribute{14, false});
  emitter.TakeOutput();
  emitter.ClearScreen(Attribute{2, false});
  emitter.ClearScreen(Attribute{2, false});
  EXPECT_EQ(emitter.TakeOutput(), "\x1b[32m\x1b[2J\x1b[2J");
}

// The sequence leaves out the character that follows it.
struct ColourCase {
  Attribute from;
  Attribute to;
  std::string sequence;
};

class ColourChanges : public testing::TestWithParam<ColourCase> {};

TEST_P(ColourChanges, SendOnlyWhatChanged) {
  AnsiEmitter emitter(80);
  emitter.PutCharacter(Position{1, 1}, 'a', GetParam().from);
  emitter.TakeOutput();
  // Column 2 is where the first character left the cursor, so no move mixes with the colour bytes.
  emitter.PutCharacter(Position{2, 1}, 'b', GetParam().to);
  EXPECT_EQ(emitter.TakeOutput(), GetParam().sequence + "b");
}

// The palette has blue in bit 0 and red in bit 2, the reverse of ANSI: 1 becomes 34 and 4 becomes
// 31. Colours from 8 up count from 90, so 14 is 8 + 6, and 6 with its outer bits swapped is 3,
// giving 93. Blink goes on with 5 and off with 25, without a reset that would lose the colour.
INSTANTIATE_TEST_SUITE_P(
    Attributes, ColourChanges,
    testing::Values(ColourCase{kDefault, kDefault, ""},
                    ColourCase{kDefault, Attribute{0, false}, "\x1b[30m"},
                    ColourCase{kDefault, Attribute{1, false}, "\x1b[34m"},
                    ColourCase{kDefault, Attribute{2, false}, "\x1b[32m"},
                    ColourCase{kDefault, Attribute{3, false}, "\x1b[36m"},
                    ColourCase{kDefault, Attribute{4, false}, "\x1b[31m"},
                    ColourCase{kDefault, Attribute{5, false}, "\x1b[35m"},
                    ColourCase{kDefault, Attribute{6, false}, "\x1b[33m"},
                    ColourCase{kDefault, Attribute{7, false}, "\x1b[37m"},
                    ColourCase{kDefault, Attribute{8, false}, "\x1b[90m"},
                    ColourCase{kDefault, Attribute{9, false}, "\x1b[94m"},
                    ColourCase{kDefault, Attribute{10, false}, "\x1b[92m"},
                    ColourCase{kDefault, Attribute{11, false}, "\x1b[96m"},
                    ColourCase{kDefault, Attribute{12, false}, "\x1b[91m"},
                    ColourCase{kDefault, Attribute{13, false}, "\x1b[95m"},
                    ColourCase{kDefault, Attribute{14, false}, "\x1b[93m"},
                    ColourCase{kDefault, Attribute{15, false}, "\x1b[97m"},
                    ColourCase{Attribute{14, false}, Attribute{14, false}, ""},
                    ColourCase{Attribute{14, false}, Attribute{14, true}, "\x1b[5m"},
                    ColourCase{Attribute{14, true}, Attribute{14, false}, "\x1b[25m"},
                    ColourCase{Attribute{14, true}, Attribute{2, true}, "\x1b[32m"},
                    ColourCase{Attribute{14, false}, Attribute{2, true}, "\x1b[32;5m"}));

TEST(AnsiEmitter, CharactersOutsidePrintableAsciiGoOutAsTheirGlyphs) {
  AnsiEmitter emitter(80);
  emitter.PutCharacter(Position{1, 1}, ' ', kDefault);
  emitter.TakeOutput();
  int column = 2;
  const std::uint8_t bytes[] = {0, 1, 9, 27, 126, 127, 128, 179, 255};
  for (const std::uint8_t byte : bytes) {
    // A glyph of several bytes still fills one column; counting bytes instead would put moves
    // between the glyphs.
    emitter.PutCharacter(Position{column++, 1}, byte, kDefault);
  }
  const std::string output = emitter.TakeOutput();
  EXPECT_EQ(output,
            " "             // 0 draws as an empty cell
            "\xe2\x98\xba"  // U+263A white smiling face
            "\xe2\x97\x8b"  // U+25CB white circle
            "\xe2\x86\x90"  // U+2190 leftwards arrow
            "~"
            "\xe2\x8c\x82"  // U+2302 house
            "\xc3\x87"      // U+00C7 C with cedilla
            "\xe2\x94\x82"  // U+2502 box drawings light vertical
            "\xc2\xa0");    // U+00A0 no-break space
  for (const char byte : output) {
    // Where char is signed, UTF-8 bytes above 127 are negative and would pass for control bytes
    // without the cast.
    EXPECT_FALSE(static_cast<unsigned char>(byte) < 32 || byte == 127)
        << "control byte " << int{byte} << " in " << output;
  }
}

TEST(AnsiEmitter, PlainTextGoesOutAsItsCharactersWouldOneByOne) {
  const Attribute yellow{14, false};
  for (const Position start : {Position{1, 1}, Position{23, 8}, Position{60, 25}}) {
    AnsiEmitter by_text(80);
    AnsiEmitter by_character(80);
    // Both emitters start from the same known cursor and colours, so the text needs a move and a
    // colour change.
    by_text.PutCharacter(Position{5, 5}, 'a', kDefault);
    by_character.PutCharacter(Position{5, 5}, 'a', kDefault);
    const std::string_view text = "Manipulation";
    by_text.PutPlainText(start, text, yellow);
    // The text is 12 characters long, so this one follows it directly. A wrong cursor or colour
    // kept after the text would show here as extra bytes.
    by_text.PutCharacter(Position{start.column + 12, start.row}, '!', yellow);
    for (std::size_t i = 0; i < text.size(); ++i) {
      by_character.PutCharacter(Position{start.column + static_cast<int>(i), start.row},
                                static_cast<std::uint8_t>(text[i]), yellow);
    }
    by_character.PutCharacter(Position{start.column + 12, start.row}, '!', yellow);
    EXPECT_EQ(by_text.TakeOutput(), by_character.TakeOutput());
  }
}

TEST(AnsiEmitter, AfterTheLastColumnTheNextRowIsReachedByALineEnd) {
  AnsiEmitter emitter(80);
  emitter.PutCharacter(Position{79, 4}, 'a', kDefault);
  emitter.PutCharacter(Position{80, 4}, 'b', kDefault);
  emitter.PutCharacter(Position{1, 5}, 'c', kDefault);
  EXPECT_EQ(emitter.TakeOutput(), "\x1b[4;79H\x1b[mab\r\nc");
}

TEST(AnsiEmitter, ScrollingFromTheBottomRightCellIsALineEnd) {
  AnsiEmitter emitter(80);
  emitter.PutCharacter(Position{80, 25}, 'z', kDefault);
  // The carriage return clears the pending wrap, and the line feed on the bottom row does the
  // scrolling.
  emitter.ScrollUp(Position{1, 25}, kDefault);
  EXPECT_EQ(emitter.TakeOutput(), "\x1b[25;80H\x1b[mz\r\n");
}

// The row that comes in takes the colours in force, which some terminals give its blanks.
TEST(AnsiEmitter, ScrollGoesOutInTheColourOfTheRowItBringsIn) {
  AnsiEmitter emitter(80);
  emitter.PutCharacter(Position{1, 25}, 'z', Attribute{2, false});
  emitter.ScrollUp(Position{1, 25}, Attribute{14, false});
  // The carriage return reaches column 1 from column 2. The new colour must come before the line
  // feed, because that is what brings the row in.
  EXPECT_EQ(emitter.TakeOutput(), "\x1b[25H\x1b[m\x1b[32mz\r\x1b[93m\n");
}

}  // namespace
}  // namespace console
