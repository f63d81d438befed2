/*
 * Takes each price as the length of the sequence or glyph itself, so prices follow the emitter's
 * strings without a separate cost table.
 */
#include "console/posix/ansi_prices.hpp"

#include <string>

#include "console/code_page_437.hpp"
#include "console/posix/ansi_emitter.hpp"

namespace console {

int AnsiPrices::Move(const std::optional<Position>& from, Position to) const {
  std::optional<TerminalCursor> cursor;
  if (from) {
    // A `from` past the row's end means the last cell was just written: with 80 columns, column 81
    // becomes column 80 with the flag set.
    cursor = from->column > columns_ ? TerminalCursor{Position{columns_, from->row}, true}
                                     : TerminalCursor{*from};
  }
  return static_cast<int>(CursorMove(cursor, to).size());
}

int AnsiPrices::Colour(const std::optional<Attribute>& from, const Attribute& to) const {
  return static_cast<int>(ColourChange(from, to, backdrop_).size());
}

int AnsiPrices::Character(std::uint8_t character) const {
  return IsPlainAscii(character) ? 1 : static_cast<int>(GlyphOf(character).size());
}

std::optional<int> AnsiPrices::Erase(Position first, int count) const {
  if (ReachesRowEnd(first, count)) {
    return static_cast<int>(kEraseToRowEnd.size());
  }
  if (first.column == 1) {
    return static_cast<int>(kEraseFromRowStart.size());
  }
  return std::nullopt;
}

Position AnsiPrices::CursorForErase(Position first, int count) const {
  // Erasing from the row's start stops at the cursor, so it must stand on the run's last cell,
  // which is column `count` since that run starts in column 1.
  return ReachesRowEnd(first, count) ? first : Position{count, first.row};
}

int AnsiPrices::Clear() const { return static_cast<int>(kEraseScreen.size()); }

}  // namespace console
