#pragma once

#include "console/platform_port.hpp"
#include "console/update_prices.hpp"

namespace console {

// What the PC's text screen pays: cells stored into video memory. The cursor is placed once at
// the end of every update whatever the moves, and a colour is part of each cell stored, so both
// are free; an erase stores its cells, a clear every cell, a scroll every cell that stays. DOS and
// the BIOS write later text in the colours of the cells it lands on, so a blank's colour shows.
class VideoPrices final : public UpdatePrices {
 public:
  void SetScreen(ScreenSize size) { size_ = size; }

  int Move(const std::optional<Position>& /*from*/, Position /*to*/) const override { return 0; }
  int Colour(const std::optional<Attribute>& /*from*/, const Attribute& /*to*/) const override {
    return 0;
  }
  int RunStart() const override { return 0; }
  int Character(std::uint8_t /*character*/) const override { return 1; }
  std::optional<int> Erase(Position /*first*/, int count) const override { return count; }
  Position CursorForErase(Position first, int /*count*/) const override { return first; }
  int Clear() const override { return size_.columns * size_.rows; }
  int Scroll(int rows) const override {
    return rows >= size_.rows ? Clear() : (size_.rows - rows) * size_.columns;
  }
  bool BlankColourShows() const override { return true; }

 private:
  ScreenSize size_;
};

}  // namespace console
