/*
 * Types lines into a LineEditor key by key and checks the finished line, the echo returned for
 * each key and the bytes left in the LineBuffer. The editor lives for one line, while the buffer
 * passes from line to line and supplies the characters that Ctrl-D and Ctrl-F recall. The tests
 * therefore type earlier lines first, in order, into the same buffer.
 */
#include "console/line_editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console {
namespace {

struct Typed {
  std::string line;
  std::string echo;
};

// Feeds keys to a fresh editor over `buffer` until Enter or the keys run out.
Typed TypeLine(LineBuffer& buffer, const std::string& keys) {
  LineEditor editor(buffer);
  Typed typed;
  for (const char key : keys) {
    // The cast turns bytes above 127, such as \xe9, into 128 to 255 even where char is signed.
    typed.echo += editor.Press(static_cast<std::uint8_t>(key));
  }
  EXPECT_TRUE(editor.Done()) << "no Enter in " << keys;
  typed.line = editor.Line();
  return typed;
}

// Steps back, overwrites the character with a blank and steps back again, because a backspace
// alone only moves the cursor.
const std::string kErase = "\b \b";

struct EditCase {
  const char* name;
  std::vector<std::string> earlier_lines;  // typed before, each with its Enter
  std::string keys;
  std::string line;
  std::string echo;
};

class LineEditorCases : public testing::TestWithParam<EditCase> {};

TEST_P(LineEditorCases, GivesTheLineAndItsEcho) {
  const EditCase& edit = GetParam();
  LineBuffer buffer;
  for (const std::string& earlier : edit.earlier_lines) {
    TypeLine(buffer, earlier);
  }
  const Typed typed = TypeLine(buffer, edit.keys);
  EXPECT_EQ(typed.line, edit.line);
  EXPECT_EQ(typed.echo, edit.echo);
}

// Recall copies from the column reached: after "ABCD", typing X and Ctrl-F takes bytes 1 to 3 and
// gives "XBCD". After "ABCDEFG" and "XY", typing "abcde" overwrites the first five bytes; the F
// and G behind them are still in the buffer but stay out of the recall. The ignored codes include
// a zero byte, so that string is built with its length of 8. The literal after \x13 is split
// because the d would otherwise count as a hex digit.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditorCases,
    testing::Values(
        EditCase{"TypedAsIs", {}, "a B~\xe9\r", "a B~\xe9", "a B~\xe9\r\n"},
        EditCase{"EmptyLine", {}, "\r", "", "\r\n"},
        EditCase{"BackspaceOnEmptyLine", {}, "\b\x13\r", "", "\r\n"},
        EditCase{"BackspaceAndCtrlSEraseOne",
                 {},
                 "ab\bc\x13"
                 "d\r",
                 "ad",
                 "ab" + kErase + "c" + kErase + "d\r\n"},
        EditCase{"EscErasesAll", {}, "abc\x1b\r", "", "abc" + kErase + kErase + kErase + "\r\n"},
        EditCase{"CtrlAErasesAll", {}, "ab\x01x\r", "x", "ab" + kErase + kErase + "x\r\n"},
        EditCase{
            "MeaninglessCodesIgnored", {}, std::string("\t\x1a\x03\n\x05\0a\r", 8), "a", "a\r\n"},
        EditCase{"FirstLineRecallsNothing", {}, "\x04\x06x\r", "x", "x\r\n"},
        EditCase{"RecallsWhatThisLineErased",
                 {},
                 "abc\x1b\x06\r",
                 "abc",
                 "abc" + kErase + kErase + kErase + "abc\r\n"},
        EditCase{"CtrlFCompletesFromLastLine", {"ABCD\r"}, "X\x06\r", "XBCD", "XBCD\r\n"},
        EditCase{"CtrlDRecallsOne", {"ABCD\r"}, "\x04\x04\r", "AB", "AB\r\n"},
        EditCase{"RecallStopsAtLastLineEnd", {"AB\r"}, "\x06\x04\r", "AB", "AB\r\n"},
        EditCase{"RecallStopsAtLastLengthPlusLineEnd",
                 {"ABCDEFG\r", "XY\r"},
                 "abcde\x1b\x06\r",
                 "abcde",
                 "abcde" + kErase + kErase + kErase + kErase + kErase + "abcde\r\n"},
        EditCase{"EmptyLastLineRecallsNothing", {"ABCD\r", "\r"}, "\x06\r", "", "\r\n"}),
    [](const testing::TestParamInfo<EditCase>& test) { return std::string(test.param.name); });

TEST(LineEditor, KeepsTheFirst126CharactersSilently) {
  LineBuffer buffer;
  // Four keys more than fit: they change neither the line nor the echo, and Enter still works.
  const std::string keys(130, 'k');
  const Typed typed = TypeLine(buffer, keys + "\r");
  EXPECT_EQ(typed.line, std::string(126, 'k'));
  EXPECT_EQ(typed.echo, std::string(126, 'k') + "\r\n");
}

TEST(LineEditor, EnterStoresTheLineEndBehindTheLine) {
  LineBuffer buffer;
  // The longest line plus its two line end bytes fills indices 0 to 127, which puts the recall
  // limit at 126 + 2 = 128.
  TypeLine(buffer, std::string(126, 'k') + "\r");
  EXPECT_EQ(buffer.bytes[125], 'k');
  EXPECT_EQ(buffer.bytes[126], '\r');
  EXPECT_EQ(buffer.bytes[127], '\n');
  EXPECT_EQ(buffer.recall_limit, 128u);

  TypeLine(buffer, "abc\r");
  // The shorter line overwrites just five bytes, so index 5 still holds a 'k' of the earlier line;
  // the limit of 3 + 2 = 5 keeps it from being recalled.
  EXPECT_EQ(std::string(buffer.bytes.begin(), buffer.bytes.begin() + 6), "abc\r\nk");
  EXPECT_EQ(buffer.recall_limit, 5u);
}

TEST(LineEditor, RecallOfAFullLineStopsAtItsEnd) {
  LineBuffer buffer;
  TypeLine(buffer, std::string(126, 'k') + "\r");
  // Ctrl-F brings back all 126 characters, so the line is full again and the x after it is
  // dropped.
  const Typed typed = TypeLine(buffer, "\x06x\r");
  EXPECT_EQ(typed.line, std::string(126, 'k'));
}

TEST(LineEditor, KeysAfterEnterAreNotTaken) {
  LineBuffer buffer;
  LineEditor editor(buffer);
  editor.Press('a');
  editor.Press('\r');
  EXPECT_EQ(editor.Press('b'), "");
  EXPECT_EQ(editor.Line(), "a");
}

}  // namespace
}  // namespace console
