/*
 * Keeps the cells, cursor and damage that a stream of bytes leaves on a screen. Text goes in byte
 * by byte through Write, or in bulk by measuring it with PlainRunLength and passing that many
 * bytes to WritePlainRun; both mark the same written flags. Damage piles up beside the cells until
 * ForgetDamage.
 */
#include "console/screen_model.hpp"

#include <algorithm>
#include <cstddef>

#include "console/code_page_437.hpp"
#include "console/control_bytes.hpp"

namespace console {

// Colour 20 gives foreground 4 with blink, colour 4 the same foreground without.
Attribute AttributeOfColour(std::uint8_t colour) {
  return Attribute{static_cast<std::uint8_t>(colour % 16), colour >= 16};
}

// The written flags take their size from cells_, so cells_ must stay declared before damage_.
ScreenModel::ScreenModel(int columns, int rows, Attribute attribute)
    : columns_(columns),
      rows_(rows),
      attribute_(attribute),
      cleared_attribute_(attribute),
      cells_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows),
             Cell{' ', attribute}),
      damage_{std::vector<bool>(cells_.size(), false)} {}

void ScreenModel::Write(std::uint8_t byte) {
  switch (byte) {
    case kBell:
      ++damage_.bells;
      return;
    case kBackspace:
      // Stops at column 1 rather than going back to the row above, and leaves the cell's character
      // in place.
      cursor_.column = std::max(1, cursor_.column - 1);
      return;
    case kCarriageReturn:
      cursor_.column = 1;
      return;
    case kLineFeed:
      LineFeed();
      return;
    default:
      PutCharacter(byte);
  }
}

std::size_t ScreenModel::PlainRunLength(std::string_view bytes) const {
  // Leaves out the last column, where a character would wrap. With 80 columns and the cursor at
  // 78, room is 2: columns 78 and 79 are filled and the cursor ends at 80.
  const auto room = static_cast<std::size_t>(columns_ - cursor_.column);
  const std::size_t limit = std::min(bytes.size(), room);
  std::size_t length = 0;
  while (length < limit && IsPlainAscii(static_cast<std::uint8_t>(bytes[length]))) {
    ++length;
  }
  return length;
}

// The run must be no longer than PlainRunLength gives for the present cursor, as nothing here
// wraps or checks bounds.
void ScreenModel::WritePlainRun(std::string_view run) {
  const auto index = static_cast<std::ptrdiff_t>(CellIndex(cursor_, columns_));
  std::fill_n(damage_.written.begin() + index, run.size(), true);
  auto cell = cells_.begin() + index;
  for (const char character : run) {
    *cell++ = Cell{static_cast<std::uint8_t>(character), attribute_};
  }
  cursor_.column += static_cast<int>(run.size());
}

// Every menu redraw clears the screen: one row is filled cell by cell and copied in blocks to the
// others, which costs a fraction of filling every cell.
void ScreenModel::Clear() {
  const auto row_length = static_cast<std::ptrdiff_t>(columns_);
  std::fill(cells_.begin(), cells_.begin() + row_length, Cell{' ', attribute_});
  for (auto row = cells_.begin() + row_length; row != cells_.end(); row += row_length) {
    std::copy(cells_.begin(), cells_.begin() + row_length, row);
  }
  cleared_attribute_ = attribute_;
  // Written flags and scrolls from before the clear stay until ForgetDamage.
  damage_.cleared = true;
  cursor_ = Position{1, 1};
}

bool ScreenModel::MoveCursor(Position to) {
  if (to.column < 1 || to.column > columns_ || to.row < 1 || to.row > rows_) {
    return false;
  }
  cursor_ = to;
  return true;
}

const Cell& ScreenModel::CellAt(Position at) const { return cells_.at(CellIndex(at, columns_)); }

std::span<const Cell> ScreenModel::Row(int row) const {
  return std::span<const Cell>(cells_).subspan(CellIndex(Position{1, row}, columns_),
                                               static_cast<std::size_t>(columns_));
}

void ScreenModel::ForgetDamage() {
  std::fill(damage_.written.begin(), damage_.written.end(), false);
  damage_.scrolls = 0;
  damage_.cleared = false;
  damage_.bells = 0;
}

// The column is kept; on the bottom row the cells move up and the cursor stays.
void ScreenModel::LineFeed() {
  if (cursor_.row < rows_) {
    ++cursor_.row;
    return;
  }
  ScrollUp();
}

// The cursor leaves the last column at once, so a full row never waits for its next character.
void ScreenModel::PutCharacter(std::uint8_t character) {
  const std::size_t index = CellIndex(cursor_, columns_);
  cells_.at(index) = Cell{character, attribute_};
  // Needs no check of its own, since at() above has thrown for an index outside the cells.
  damage_.written[index] = true;
  if (cursor_.column < columns_) {
    ++cursor_.column;
    return;
  }
  cursor_.column = 1;
  LineFeed();
}

void ScreenModel::ScrollUp() {
  const auto row_length = static_cast<std::ptrdiff_t>(columns_);
  std::move(cells_.begin() + row_length, cells_.end(), cells_.begin());
  std::fill(cells_.end() - row_length, cells_.end(), Cell{' ', attribute_});
  // The flags move with their cells. The new bottom row stays unmarked because scrolls and
  // scrolled_in already describe it.
  std::vector<bool>& written = damage_.written;
  std::move(written.begin() + row_length, written.end(), written.begin());
  std::fill(written.end() - row_length, written.end(), false);
  ++damage_.scrolls;
  damage_.scrolled_in = attribute_;
}

}  // namespace console
