#include "console/shown_screen.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace console {

ShownScreen::ShownScreen(int columns, int rows, const UpdatePrices& prices)
    : prices_(&prices),
      picture_{
          std::vector<Cell>(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)),
          std::vector<bool>(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows),
                            false)} {}

void ShownScreen::Forget() {
  picture_.forgotten = true;
  picture_.all_known = false;
  std::fill(picture_.known.begin(), picture_.known.end(), false);
  pen_.colours.reset();
}

// The plan leaves the picture as it was when it changes nothing.
std::optional<ScreenUpdate> ShownScreen::UpdateTo(ScreenModel& wanted) {
  UpdatePlan plan = PlanUpdate(wanted, std::move(picture_), pen_, *prices_);
  wanted.ForgetDamage();
  picture_ = std::move(plan.picture);
  if (plan.update.OnlyMovesTheCursor() && pen_.cursor == plan.update.cursor) {
    return std::nullopt;
  }
  pen_ = plan.pen;
  return std::move(plan.update);
}

}  // namespace console
