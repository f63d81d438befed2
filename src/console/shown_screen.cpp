/*
 * Carries the picture and pen from one update to the next, so that each plan starts from what the
 * last one left on the screen.
 */
#include "console/shown_screen.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace console {
namespace {

std::size_t CellCount(int columns, int rows) {
  return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
}

}  // namespace

ShownScreen::ShownScreen(int columns, int rows, const UpdatePrices& prices)
    : prices_(&prices),
      picture_{std::vector<Cell>(CellCount(columns, rows)),
               std::vector<bool>(CellCount(columns, rows), false),
               std::vector<bool>(CellCount(columns, rows), false)} {}

void ShownScreen::Forget() {
  picture_.forgotten = true;
  picture_.all_known = false;
  std::fill(picture_.known.begin(), picture_.known.end(), false);
  pen_ = Pen{};
}

// The plan leaves the picture as it was when it changes nothing.
std::optional<ScreenUpdate> ShownScreen::UpdateTo(ScreenModel& wanted) {
  // The picture is moved into the plan, so it has to be stored back before either return.
  UpdatePlan plan = PlanUpdate(wanted, std::move(picture_), pen_, *prices_);
  wanted.ForgetDamage();
  picture_ = std::move(plan.picture);
  // Before the first update the pen has no cursor, which equals no position, so even a bare cursor
  // move is sent then.
  if (plan.update.OnlyMovesTheCursor() && pen_.cursor == plan.update.cursor) {
    return std::nullopt;
  }
  pen_ = plan.pen;
  return std::move(plan.update);
}

}  // namespace console
