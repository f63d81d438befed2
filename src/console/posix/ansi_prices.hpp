#pragma once

#include "console/posix/ansi_emitter.hpp"
#include "console/update_prices.hpp"

namespace console {

// What an ANSI terminal pays: the bytes AnsiEmitter sends for each piece. Erase in Line blanks a
// row from a cell to its end (CSI K) or from its start to a cell (CSI 1 K), never a stretch in
// between: Erase Character is not in every terminal.
class AnsiPrices final : public UpdatePrices {
 public:
  explicit AnsiPrices(int columns, Backdrop backdrop = Backdrop::kTerminals)
      : columns_(columns), backdrop_(backdrop) {}

  int Move(const std::optional<Position>& from, Position to) const override;
  int Colour(const std::optional<Attribute>& from, const Attribute& to) const override;
  int RunStart() const override { return 0; }
  int Character(std::uint8_t character) const override;
  std::optional<int> Erase(Position first, int count) const override;
  Position CursorForErase(Position first, int count) const override;
  int Clear() const override;
  int Scroll(int rows) const override { return rows; }  // a line feed each
  bool BlanksShowTheirColours() const override { return false; }

 private:
  bool ReachesRowEnd(Position first, int count) const {
    return first.column + count - 1 == columns_;
  }

  int columns_;
  Backdrop backdrop_;
};

}  // namespace console
