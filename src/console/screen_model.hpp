#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace console {

// A cell position, counted from 1 at the top left corner.
struct Position {
  int column = 1;
  int row = 1;
  friend bool operator==(const Position&, const Position&) = default;
};

// The colours a cell is drawn in. The background is the terminal's default for the whole run (it
// cannot be read back), so only the foreground and the blink flag vary.
struct Attribute {
  std::optional<std::uint8_t> foreground;  // palette colour 0 to 15; empty: the terminal's default
  bool blink = false;
  friend bool operator==(const Attribute&, const Attribute&) = default;
};

// Where the cell at `at` lies in a screen's cells stored row by row, `columns` to a row.
inline std::size_t CellIndex(Position at, int columns) {
  return static_cast<std::size_t>(at.row - 1) * static_cast<std::size_t>(columns) +
         static_cast<std::size_t>(at.column - 1);
}

// 0 to 15 choose the foreground without blink; 16 to 255 the foreground modulo 16 with blink.
Attribute AttributeOfColour(std::uint8_t colour);

struct Cell {
  std::uint8_t character = ' ';
  Attribute attribute;
  friend bool operator==(const Cell&, const Cell&) = default;
};

inline bool IsBlank(const Cell& cell) { return cell.character == ' '; }

// The background never changes, so a blank looks the same in every attribute; only under the
// cursor may its colour show, on terminals that draw the cursor in the colour of its cell.
inline bool LooksSame(const Cell& a, const Cell& b) { return a == b || (IsBlank(a) && IsBlank(b)); }

// What the screen went through since the damage was last forgotten that its cells alone cannot
// tell: the cells written (where the scrolls since have moved them), the scrolls and the attribute
// of the blanks the last one brought in, whether it was cleared, and the beeps.
struct ScreenDamage {
  std::vector<bool> written;  // row by row
  int scrolls = 0;
  Attribute scrolled_in = {};
  bool cleared = false;
  int bells = 0;
};

// The console's own picture of the screen: cells, current attribute and cursor, changed only by
// the rule for writing a byte, by clearing and by cursor moves; and the damage they did.
class ScreenModel {
 public:
  ScreenModel(int columns, int rows, Attribute attribute);

  void Write(std::uint8_t byte);
  // How many leading bytes are characters 32 to 126 that end before the cursor's last column:
  // text for which the rule is only "write the cell and move right", taken in one step.
  std::size_t PlainRunLength(std::string_view bytes) const;
  // Writes such a run, exactly as Write would byte by byte.
  void WritePlainRun(std::string_view run);
  void Clear();
  // Ignores a position off the screen; says whether the cursor was placed.
  bool MoveCursor(Position to);
  void SetAttribute(Attribute attribute) { attribute_ = attribute; }

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  Position Cursor() const { return cursor_; }
  // The attribute the last clear blanked the screen in; the start attribute before any clear.
  const Attribute& ClearedAttribute() const { return cleared_attribute_; }
  const Cell& CellAt(Position at) const;
  // The cells of `row`, from column 1 on.
  std::span<const Cell> Row(int row) const;

  const ScreenDamage& Damage() const { return damage_; }
  void ForgetDamage();

 private:
  void LineFeed();
  void PutCharacter(std::uint8_t character);
  void ScrollUp();

  int columns_;
  int rows_;
  Attribute attribute_;
  Attribute cleared_attribute_;
  Position cursor_;
  std::vector<Cell> cells_;  // row by row
  ScreenDamage damage_;
};

}  // namespace console
