#pragma once

#include <optional>
#include <vector>

#include "console/platform_port.hpp"
#include "console/screen_model.hpp"
#include "console/update_prices.hpp"

namespace console {

// The screen as the platform last showed it, and the update that turns it into the screen the
// console wants at the least cost by the platform's prices: the cells that differ, row by row
// written or erased, after the scroll the console made or without it, or a clear and the cells
// that are not blank. Until the platform's screen is known (at the start), only cells the console
// wrote are sent, so what other programs left elsewhere stays; after Forget the whole screen is
// drawn on a cleared one.
class ShownScreen {
 public:
  // `prices` outlives the shown screen.
  ShownScreen(int columns, int rows, const UpdatePrices& prices);

  // The platform's screen may show anything now, as after another program drew on it.
  void Forget();

  // The update that makes the shown screen `wanted`, taken as shown from here on; none when it
  // would change nothing. The damage of `wanted` is taken into it and forgotten.
  std::optional<ScreenUpdate> UpdateTo(ScreenModel& wanted);

  // Whether an update has placed the cursor: until then the platform's screen is untouched.
  bool ShownAnything() const { return cursor_.has_value(); }

  // What the platform shows, as far as it is known.
  struct Picture {
    std::vector<Cell> cells;
    std::vector<bool> known;  // the platform shows `cells` there
    bool all_known = false;
  };

 private:
  struct Plan;
  Plan PlanChanges(const ScreenModel& wanted, const Picture& from, int scrolled_rows) const;
  Plan PlanRepaint(const ScreenModel& wanted) const;
  Plan PlanCheapest(const ScreenModel& wanted, Picture& scrolled) const;
  void TakeAsShown(const ScreenUpdate& update, Picture&& scrolled);

  int columns_;
  int rows_;
  const UpdatePrices* prices_;
  Picture picture_;
  bool repaint_ = false;  // the next update draws everything on a cleared screen
  std::optional<Position> cursor_;
  std::optional<Attribute> colours_;  // in force on the platform after the last update
};

}  // namespace console
