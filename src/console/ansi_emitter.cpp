/*
 * Builds the bytes that make a terminal show given characters, picking the shortest of a few
 * cursor moves. PutCharacter, ScrollUp and ClearScreen append to out_, which TakeOutput hands
 * over. cursor_ and shown_attribute_ record the state the terminal reaches once those bytes
 * arrive, so later steps send just the difference. While the cursor is unknown the move is
 * absolute, and while the colours are unknown they are reset first.
 */
#include "console/ansi_emitter.hpp"

#include <array>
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
  // The remainder keeps the index in the table: 20 becomes 4, which gives code 31.
  return kForegroundCodes.at(*foreground % kForegroundCodes.size());
}

// CSI with a count and a final byte; a count of 1 is left out.
std::string Relative(int count, char final_byte) {
  std::string sequence(kCsi);
  if (count != 1) {
    sequence += std::to_string(count);
  }
  return sequence + final_byte;
}

std::string Repeated(int count, char byte) {
  return std::string(static_cast<std::size_t>(count), byte);
}

// Returns a reference to an argument, so a result taken from temporaries must be copied within the
// same expression. A tie keeps `a`.
const std::string& Shorter(const std::string& a, const std::string& b) {
  return b.size() < a.size() ? b : a;
}

std::string VerticalMove(int from_row, int to_row) {
  if (to_row > from_row) {
    // Four rows down is four line feeds, five is ESC [5B. The line feed must keep the column, as
    // the horizontal part is reckoned from it.
    return Shorter(Repeated(to_row - from_row, '\n'), Relative(to_row - from_row, 'B'));
  }
  if (to_row < from_row) {
    return Relative(from_row - to_row, 'A');
  }
  return {};
}

std::string HorizontalMove(int from_column, int to_column) {
  if (to_column < from_column) {
    return Shorter(Repeated(from_column - to_column, '\b'), Relative(from_column - to_column, 'D'));
  }
  if (to_column > from_column) {
    return Relative(to_column - from_column, 'C');
  }
  return {};
}

std::string AbsoluteMove(Position to) {
  std::string sequence(kCsi);
  // A coordinate of 1 is the default and is left out: row 5, column 1 is ESC [5H; row 1, column 7
  // is ESC [;7H.
  if (to.row != 1) {
    sequence += std::to_string(to.row);
  }
  if (to.column != 1) {
    sequence += ';' + std::to_string(to.column);
  }
  return sequence + 'H';
}

}  // namespace

std::string CursorMove(const std::optional<TerminalCursor>& from, Position to) {
  std::string best = AbsoluteMove(to);
  if (!from) {
    return best;
  }
  const Position at = from->position;
  std::string via_column_one = '\r' + VerticalMove(at.row, to.row) + HorizontalMove(1, to.column);
  best = Shorter(best, via_column_one);
  // With a wrap pending after the last column, relative moves are not relied on, and even a move
  // to the same cell is sent.
  if (!from->after_last_column) {
    if (at == to) {
      return {};
    }
    best = Shorter(best, VerticalMove(at.row, to.row) + HorizontalMove(at.column, to.column));
  }
  return best;
}

void AnsiEmitter::PutCharacter(Position cell, std::uint8_t character, const Attribute& attribute) {
  MoveCursor(cell);
  SetAttribute(attribute);
  if (character >= 32 && character <= 126) {
    out_ += static_cast<char>(character);
  } else {
    out_ += GlyphOf(character);
  }
  if (cell.column < columns_) {
    cursor_ = TerminalCursor{Position{cell.column + 1, cell.row}};
  } else {
    cursor_ = TerminalCursor{cell, true};
  }
}

void AnsiEmitter::ScrollUp(Position cursor) {
  EnsureKnownColours();  // the row that comes in takes the background in force
  MoveCursor(cursor);
  out_ += '\n';
}

void AnsiEmitter::ClearScreen() {
  EnsureKnownColours();  // the erase takes the background in force
  // The erase leaves the terminal's cursor where it is, so cursor_ stays valid.
  out_ += kCsi;
  out_ += "2J";
}

void AnsiEmitter::MoveCursor(Position to) {
  out_ += CursorMove(cursor_, to);
  cursor_ = TerminalCursor{to};
}

// Only the bytes are emptied; the recorded cursor and colours carry on, so batches must reach the
// terminal in order.
std::string AnsiEmitter::TakeOutput() { return std::exchange(out_, {}); }

// Whatever colours an earlier program left in force are dropped before anything is drawn.
void AnsiEmitter::EnsureKnownColours() {
  if (!shown_attribute_) {
    out_ += kCsi;
    out_ += 'm';
    shown_attribute_ = Attribute{};
  }
}

void AnsiEmitter::SetAttribute(const Attribute& attribute) {
  EnsureKnownColours();
  std::string parameters;
  // Just the changed parts are joined: palette colour 4 with blink turned on gives ESC [31;5m.
  if (attribute.foreground != shown_attribute_->foreground) {
    parameters = std::to_string(ForegroundCode(attribute.foreground));
  }
  if (attribute.blink != shown_attribute_->blink) {
    if (!parameters.empty()) {
      parameters += ';';
    }
    parameters += std::to_string(attribute.blink ? kBlinkOnCode : kBlinkOffCode);
  }
  if (!parameters.empty()) {
    out_ += kCsi;
    out_ += parameters;
    out_ += 'm';
  }
  shown_attribute_ = attribute;
}

}  // namespace console
