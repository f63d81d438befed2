/*
 * Builds the escape sequences and characters that bring an ANSI terminal in line with the screen
 * model, leaving out moves and colours already in force. The free functions work from a start and
 * a target state and hold none of their own; AnsiEmitter remembers the cursor and attribute its
 * earlier bytes led to and appends to one string. Drawing a cell settles position first, then
 * colour, then the glyph, and updates the remembered cursor. The memory stays true only if the
 * collected bytes reach the terminal complete and in order.
 */
#include "console/posix/ansi_emitter.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <utility>

#include "console/code_page_437.hpp"

namespace console {
namespace {

constexpr std::string_view kCsi = "\x1b[";

// SGR foreground codes of the 16 palette colours, in palette order.
constexpr std::array<int, 16> kForegroundCodes = {30, 34, 32, 36, 31, 35, 33, 37,
                                                  90, 94, 92, 96, 91, 95, 93, 97};
constexpr int kDefaultForegroundCode = 39;
constexpr int kBlinkOnCode = 5;
constexpr int kBlinkOffCode = 25;

int ForegroundCode(const std::optional<std::uint8_t>& foreground) {
  if (!foreground) {
    return kDefaultForegroundCode;
  }
  // The remainder keeps a number past the palette inside the table: 17 counts as 1 and gives 34.
  return kForegroundCodes.at(*foreground % kForegroundCodes.size());
}

// Every character drawn passes through here, so the moves are weighed by their lengths and only
// the chosen one is built.

int DigitCount(int number) {
  int digits = 1;
  for (; number >= 10; number /= 10) {
    ++digits;
  }
  return digits;
}

// Twelve places hold any 32-bit int with its sign, so the conversion's error is not looked at.
void AppendNumber(std::string& out, int number) {
  std::array<char, 12> digits{};
  const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), number);
  out.append(digits.data(), end);
}

// CSI with a count and a final byte; a count of 1 is left out.
int RelativeLength(int count) { return count == 1 ? 3 : 3 + DigitCount(count); }

void AppendRelative(std::string& out, int count, char final_byte) {
  out += kCsi;
  if (count != 1) {
    AppendNumber(out, count);
  }
  out += final_byte;
}

// A count of plain bytes (LF down, BS left) where that is no longer than the sequence.
int StepLength(int count, bool has_plain_byte) {
  return has_plain_byte ? std::min(count, RelativeLength(count)) : RelativeLength(count);
}

// Plain bytes win up to a count of 4, where both forms take 4 bytes; from 5 on the sequence is
// shorter. The test must agree with StepLength, or the lengths weighed are not those sent.
void AppendSteps(std::string& out, int count, char plain_byte, char final_byte) {
  if (plain_byte != 0 && count <= RelativeLength(count)) {
    out.append(static_cast<std::size_t>(count), plain_byte);
  } else {
    AppendRelative(out, count, final_byte);
  }
}

int VerticalLength(int from_row, int to_row) {
  if (to_row == from_row) {
    return 0;
  }
  return to_row > from_row ? StepLength(to_row - from_row, true)
                           : RelativeLength(from_row - to_row);
}

// LF is taken to go down without changing the column, so the terminal must not add a carriage
// return to it; the horizontal part is worked out from the old column.
void AppendVertical(std::string& out, int from_row, int to_row) {
  if (to_row > from_row) {
    AppendSteps(out, to_row - from_row, '\n', 'B');
  } else if (to_row < from_row) {
    AppendRelative(out, from_row - to_row, 'A');
  }
}

int HorizontalLength(int from_column, int to_column) {
  if (to_column == from_column) {
    return 0;
  }
  return to_column < from_column ? StepLength(from_column - to_column, true)
                                 : RelativeLength(to_column - from_column);
}

void AppendHorizontal(std::string& out, int from_column, int to_column) {
  if (to_column < from_column) {
    AppendSteps(out, from_column - to_column, '\b', 'D');
  } else if (to_column > from_column) {
    AppendRelative(out, to_column - from_column, 'C');
  }
}

// The 3 stands for ESC, [ and H. Row or column 1 is left out, but a column brings its semicolon:
// row 1, column 5 is ESC [ ; 5 H, 5 bytes.
int AbsoluteLength(Position to) {
  return 3 + (to.row != 1 ? DigitCount(to.row) : 0) +
         (to.column != 1 ? 1 + DigitCount(to.column) : 0);
}

void AppendAbsolute(std::string& out, Position to) {
  out += kCsi;
  if (to.row != 1) {
    AppendNumber(out, to.row);
  }
  if (to.column != 1) {
    out += ';';
    AppendNumber(out, to.column);
  }
  out += 'H';
}

enum class MoveForm { kNone, kAbsolute, kViaColumnOne, kRelative };

// The shortest form; on a tie the absolute move, then the one through column 1.
MoveForm ShortestMove(const std::optional<TerminalCursor>& from, Position to) {
  if (!from) {
    return MoveForm::kAbsolute;
  }
  const Position at = from->position;
  if (!from->after_last_column && at == to) {
    return MoveForm::kNone;
  }
  MoveForm best = MoveForm::kAbsolute;
  int best_length = AbsoluteLength(to);
  // The leading 1 is the carriage return, which is trusted even after the last column. From the
  // end of row 10 to the start of row 11, CR LF takes 2 bytes against 5 for the absolute move.
  const int via_column_one = 1 + VerticalLength(at.row, to.row) + HorizontalLength(1, to.column);
  if (via_column_one < best_length) {
    best = MoveForm::kViaColumnOne;
    best_length = via_column_one;
  }
  // From column 10 to 12 in row 5 this takes 4 bytes, against 7 for the absolute move and 6
  // through column 1. After the last column it is not considered, as the real column is uncertain.
  if (!from->after_last_column &&
      VerticalLength(at.row, to.row) + HorizontalLength(at.column, to.column) < best_length) {
    best = MoveForm::kRelative;
  }
  return best;
}

// The last two cases read `from` unchecked: ShortestMove answers kAbsolute whenever it is empty.
void AppendCursorMove(std::string& out, const std::optional<TerminalCursor>& from, Position to) {
  switch (ShortestMove(from, to)) {
    case MoveForm::kNone:
      break;
    case MoveForm::kAbsolute:
      AppendAbsolute(out, to);
      break;
    case MoveForm::kViaColumnOne:
      out += '\r';
      AppendVertical(out, from->position.row, to.row);
      AppendHorizontal(out, 1, to.column);
      break;
    case MoveForm::kRelative:
      AppendVertical(out, from->position.row, to.row);
      AppendHorizontal(out, from->position.column, to.column);
      break;
  }
}

void AppendColourChange(std::string& out, const Attribute& from, const Attribute& to) {
  // Without this return, equal attributes would yield CSI m with no number, which resets
  // everything instead of changing nothing.
  if (to == from) {
    return;
  }
  const bool foreground_changes = to.foreground != from.foreground;
  out += kCsi;
  if (foreground_changes) {
    AppendNumber(out, ForegroundCode(to.foreground));
  }
  // Palette colour 12 with blink newly on gives ESC [ 91;5 m; with the colour unchanged, ESC [ 5
  // m.
  if (to.blink != from.blink) {
    if (foreground_changes) {
      out += ';';
    }
    AppendNumber(out, to.blink ? kBlinkOnCode : kBlinkOffCode);
  }
  out += 'm';
}

std::string_view ResetFor(Backdrop backdrop) {
  return backdrop == Backdrop::kBlack ? kResetColoursOnBlack : kResetColours;
}

}  // namespace

std::string ColourChange(const std::optional<Attribute>& from, const Attribute& to,
                         Backdrop backdrop) {
  std::string change;
  if (!from) {
    change += ResetFor(backdrop);
  }
  // After the reset the terminal is taken to show a default Attribute, so a default `to` adds
  // nothing more.
  AppendColourChange(change, from.value_or(Attribute{}), to);
  return change;
}

std::string CursorMove(const std::optional<TerminalCursor>& from, Position to) {
  std::string move;
  AppendCursorMove(move, from, to);
  return move;
}

// Most characters follow the one before in the same colours: they need neither move nor colour.
void AnsiEmitter::PrepareCell(Position cell, const Attribute& attribute) {
  // A cursor after the last column counts as misplaced even when its position equals `cell`, since
  // the next character might wrap.
  if (!cursor_ || cursor_->after_last_column || !(cursor_->position == cell)) {
    MoveCursor(cell);
  }
  if (!shown_attribute_ || !(*shown_attribute_ == attribute)) {
    SetAttribute(attribute);
  }
}

void AnsiEmitter::PutPlainText(Position cell, std::string_view text, const Attribute& attribute) {
  PrepareCell(cell, attribute);
  out_ += text;
  // Each byte fills one column, so the text's size is the distance moved. The last-column flag
  // stays off, which is why the text must stop short of that column.
  cursor_ = TerminalCursor{Position{cell.column + static_cast<int>(text.size()), cell.row}};
}

void AnsiEmitter::PutCharacter(Position cell, std::uint8_t character, const Attribute& attribute) {
  PrepareCell(cell, attribute);
  if (IsPlainAscii(character)) {
    out_ += static_cast<char>(character);
  } else {
    out_ += GlyphOf(character);
  }
  // A glyph moves the cursor one column however many UTF-8 bytes it has. In the last column the
  // position stays on the cell and the flag is set, so the next move avoids relative steps.
  if (cell.column < columns_) {
    cursor_ = TerminalCursor{Position{cell.column + 1, cell.row}};
  } else {
    cursor_ = TerminalCursor{cell, true};
  }
}

void AnsiEmitter::ScrollUp(Position cursor, const Attribute& attribute) {
  MoveCursor(cursor);
  SetAttribute(attribute);  // the row that comes in takes the colours in force
  // On the bottom row LF scrolls and leaves the cursor where it is, so the remembered position
  // needs no change; on any other row it would move down and the two would part.
  out_ += '\n';
}

void AnsiEmitter::ClearScreen(const Attribute& attribute) {
  SetAttribute(attribute);  // the erase takes the colours in force
  out_ += kEraseScreen;
}

void AnsiEmitter::EraseInRow(Position first, int count, const Attribute& attribute) {
  // With 80 columns, 10 cells from column 71 end at 80 and are erased from the first cell on.
  // Otherwise the run must start at column 1, so its last cell is column `count`, and the erase
  // back to the row's start includes the cursor's cell. A full row takes the first way.
  const bool to_row_end = first.column + count - 1 == columns_;
  MoveCursor(to_row_end ? first : Position{count, first.row});
  SetAttribute(attribute);
  out_ += to_row_end ? kEraseToRowEnd : kEraseFromRowStart;
}

void AnsiEmitter::MoveCursor(Position to) {
  // The bytes are worked out from the old position, so it is replaced only afterwards; the new one
  // also drops the last-column flag.
  AppendCursorMove(out_, cursor_, to);
  cursor_ = TerminalCursor{to};
}

// Only the bytes are handed over; cursor and colours stay remembered, so the next batch continues
// from the end of this one.
std::string AnsiEmitter::TakeOutput() { return std::exchange(out_, {}); }

// Whatever colours an earlier program left in force are dropped before anything is drawn; on a
// black backdrop every later change keeps the background, since none of them resets it.
void AnsiEmitter::EnsureKnownColours() {
  if (!shown_attribute_) {
    out_ += ResetFor(backdrop_);
    shown_attribute_ = Attribute{};
  }
}

void AnsiEmitter::SetAttribute(const Attribute& attribute) {
  // Must come first: it fills `shown_attribute_`, which the next line reads unchecked.
  EnsureKnownColours();
  AppendColourChange(out_, *shown_attribute_, attribute);
  shown_attribute_ = attribute;
}

}  // namespace console
