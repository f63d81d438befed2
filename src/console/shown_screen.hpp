#pragma once

#include <optional>

#include "console/platform_port.hpp"
#include "console/screen_model.hpp"
#include "console/update_plan.hpp"
#include "console/update_prices.hpp"

namespace console {

// The screen as the platform last showed it, with its cursor and colours, turned into the screen
// the console wants by the cheapest update (PlanUpdate). Until the platform's screen is known (at
// the start), only cells the console wrote are sent, so what other programs left elsewhere stays;
// after Forget the whole screen is drawn on a cleared one.
class ShownScreen {
 public:
  // `prices` outlives the shown screen.
  ShownScreen(int columns, int rows, const UpdatePrices& prices);

  // The platform's screen, its cursor and its colours may be anything now, as after another
  // program drew on it.
  void Forget();

  // The update that makes the shown screen `wanted`, taken as shown from here on; none when it
  // would change nothing. The damage of `wanted` is taken into it and forgotten.
  std::optional<ScreenUpdate> UpdateTo(ScreenModel& wanted);

  // Whether an update has placed the cursor: until then the platform's screen is untouched.
  bool ShownAnything() const { return pen_.cursor.has_value(); }

 private:
  const UpdatePrices* prices_;
  Picture picture_;
  Pen pen_;  // after the last update
};

}  // namespace console
