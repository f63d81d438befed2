#include "console/screen_model.hpp"

#include <algorithm>
#include <cstddef>

#include "console/control_bytes.hpp"

namespace console {

Attribute AttributeOfColour(std::uint8_t colour) {
  return Attribute{static_cast<std::uint8_t>(colour % 16), colour >= 16};
}

ScreenModel::ScreenModel(int columns, int rows, Attribute attribute)
    : columns_(columns),
      rows_(rows),
      attribute_(attribute),
      cleared_attribute_(attribute),
      cells_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows),
             Cell{' ', attribute}) {}

WriteEffect ScreenModel::Write(std::uint8_t byte) {
  switch (byte) {
    case kBell:
      return WriteEffect{true, std::nullopt, false};
    case kBackspace:
      cursor_.column = std::max(1, cursor_.column - 1);
      return {};
    case kCarriageReturn:
      cursor_.column = 1;
      return {};
    case kLineFeed:
      return LineFeed();
    default:
      return PutCharacter(byte);
  }
}

std::size_t ScreenModel::PlainRunLength(std::string_view bytes) const {
  const auto room = static_cast<std::size_t>(columns_ - cursor_.column);
  const std::size_t limit = std::min(bytes.size(), room);
  std::size_t length = 0;
  while (length < limit && bytes[length] >= ' ' && bytes[length] <= '~') {
    ++length;
  }
  return length;
}

void ScreenModel::WritePlainRun(std::string_view run) {
  auto cell = cells_.begin() + static_cast<std::ptrdiff_t>(CellIndex(cursor_, columns_));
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

Cell& ScreenModel::CellRef(Position at) { return cells_.at(CellIndex(at, columns_)); }

WriteEffect ScreenModel::LineFeed() {
  if (cursor_.row < rows_) {
    ++cursor_.row;
    return {};
  }
  ScrollUp();
  return WriteEffect{false, std::nullopt, true};
}

// The cursor leaves the last column at once, so a full row never waits for its next character.
WriteEffect ScreenModel::PutCharacter(std::uint8_t character) {
  WriteEffect effect{false, cursor_, false};
  CellRef(cursor_) = Cell{character, attribute_};
  if (cursor_.column < columns_) {
    ++cursor_.column;
    return effect;
  }
  cursor_.column = 1;
  effect.scrolled = LineFeed().scrolled;
  return effect;
}

void ScreenModel::ScrollUp() {
  const auto row_length = static_cast<std::ptrdiff_t>(columns_);
  std::move(cells_.begin() + row_length, cells_.end(), cells_.begin());
  std::fill(cells_.end() - row_length, cells_.end(), Cell{' ', attribute_});
}

}  // namespace console
