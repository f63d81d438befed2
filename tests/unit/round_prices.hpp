#pragma once

#include <cstdint>
#include <optional>

#include "console/screen_model.hpp"
#include "console/update_prices.hpp"

namespace console_test {

// A terminal's prices, in round figures of bytes: a move, a colour, a character (more for a
// glyph beyond ASCII), an erase from a cell to its row's end or from the row's start to a cell,
// a clear, a line feed for each row scrolled.
class TerminalPrices final : public console::UpdatePrices {
 public:
  explicit TerminalPrices(int columns) : columns_(columns) {}
  int Move(const std::optional<console::Position>& from, console::Position to) const override {
    return from == to ? 0 : 4;
  }
  int Colour(const std::optional<console::Attribute>& from,
             const console::Attribute& to) const override {
    return from == to ? 0 : 5;
  }
  int RunStart() const override { return 0; }
  int Character(std::uint8_t character) const override {
    return character >= ' ' && character <= '~' ? 1 : 3;
  }
  std::optional<int> Erase(console::Position first, int count) const override {
    if (ReachesEnd(first, count)) return 3;
    if (first.column == 1) return 4;
    return std::nullopt;
  }
  console::Position CursorForErase(console::Position first, int count) const override {
    return ReachesEnd(first, count) ? first : console::Position{count, first.row};
  }
  int Clear() const override { return 4; }
  int Scroll(int rows) const override { return rows; }

 private:
  bool ReachesEnd(console::Position first, int count) const {
    return first.column + count - 1 == columns_;
  }
  int columns_;
};

// A console's prices, in calls: one for each run, two for an erase of any stretch or a clear,
// one for a scroll; moves, colours and characters are free.
class CallPrices final : public console::UpdatePrices {
 public:
  int Move(const std::optional<console::Position>& /*from*/,
           console::Position /*to*/) const override {
    return 0;
  }
  int Colour(const std::optional<console::Attribute>& /*from*/,
             const console::Attribute& /*to*/) const override {
    return 0;
  }
  int RunStart() const override { return 1; }
  int Character(std::uint8_t /*character*/) const override { return 0; }
  std::optional<int> Erase(console::Position /*first*/, int /*count*/) const override { return 2; }
  console::Position CursorForErase(console::Position first, int /*count*/) const override {
    return first;
  }
  int Clear() const override { return 2; }
  int Scroll(int /*rows*/) const override { return 1; }
};

// A text screen in memory, as the PC's: every cell stored costs one, whatever the moves and the
// colours; a clear stores every cell. Later text takes the colours of the cells it lands on, so
// the colour of every blank shows.
class CellPrices final : public console::UpdatePrices {
 public:
  explicit CellPrices(int cells) : cells_(cells) {}
  int Move(const std::optional<console::Position>& /*from*/,
           console::Position /*to*/) const override {
    return 0;
  }
  int Colour(const std::optional<console::Attribute>& /*from*/,
             const console::Attribute& /*to*/) const override {
    return 0;
  }
  int RunStart() const override { return 0; }
  int Character(std::uint8_t /*character*/) const override { return 1; }
  std::optional<int> Erase(console::Position /*first*/, int count) const override { return count; }
  console::Position CursorForErase(console::Position first, int /*count*/) const override {
    return first;
  }
  int Clear() const override { return cells_; }
  int Scroll(int /*rows*/) const override { return cells_; }
  bool BlankColourShows() const override { return true; }

 private:
  int cells_;
};

}  // namespace console_test
