#pragma once

#include "console/platform_port.hpp"
#include "console/update_prices.hpp"

namespace console {

// What the Windows console pays: calls. A run is one WriteConsoleOutputW whatever its length and
// colours, so moves, colours and characters are free; an erase is a FillConsoleOutputCharacterW
// and FillConsoleOutputAttribute pair, a clear one such pair for each stretch of the buffer the
// window covers, a scroll one ScrollConsoleScreenBufferW (or a clear, when no row stays).
class ConsolePrices final : public UpdatePrices {
 public:
  // `clear_calls`: what a clear of the window takes; `rows`: the window's height.
  void SetWindow(int clear_calls, int rows) {
    clear_calls_ = clear_calls;
    rows_ = rows;
  }

  int Move(const std::optional<Position>& /*from*/, Position /*to*/) const override { return 0; }
  int Colour(const std::optional<Attribute>& /*from*/, const Attribute& /*to*/) const override {
    return 0;
  }
  int RunStart() const override { return 1; }
  int Character(std::uint8_t /*character*/) const override { return 0; }
  std::optional<int> Erase(Position /*first*/, int /*count*/) const override { return 2; }
  Position CursorForErase(Position first, int /*count*/) const override { return first; }
  int Clear() const override { return clear_calls_; }
  int Scroll(int rows) const override { return rows >= rows_ ? clear_calls_ : 1; }

 private:
  int clear_calls_ = 2;
  int rows_ = kLaidOutRows;
};

}  // namespace console
