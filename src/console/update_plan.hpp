#pragma once

// The search for the cheapest update, by the platform's prices, weighs choices at three levels:
// - the screen: the cells that differ after the scroll the model made, or without that scroll,
//   or a clear and every cell that is not blank;
// - a row: its changed cells in runs, or its changed blanks erased from its start, to its end or
//   whole, and the rest of its changes in runs;
// - a gap between two changed cells of a row: its cells written again, or a move over them.
// It plans row after row, keeping for each the cheapest way from where the rows before leave the
// cursor and colours (the pen), and hands that pen on: greedy, not the cheapest update overall.
// That is enough because a row's choice reaches the next row only through the pen, which costs
// the next row at most one move and one colour change; the screen-level choices are weighed whole.

#include <optional>
#include <vector>

#include "console/platform_port.hpp"
#include "console/screen_model.hpp"
#include "console/update_prices.hpp"

namespace console {

// What the platform shows, as far as it is known.
struct Picture {
  std::vector<Cell> cells;  // row by row
  std::vector<bool> known;  // the platform shows `cells` there
  // The cell's colours came from a clear, an erase or a scroll, not from a write of the cell
  // (UpdatePrices::BlanksShowTheirColours).
  std::vector<bool> blanked;
  bool all_known = false;
  // The platform may show anything, as after another program drew over it: the next update
  // draws every cell on a cleared screen.
  bool forgotten = false;
};

// Where the platform's cursor and colours are (empty: not known).
struct Pen {
  std::optional<Position> cursor;
  std::optional<Attribute> colours;
};

// An update, and what the platform shows and where its pen is once it is carried out.
struct UpdatePlan {
  ScreenUpdate update;
  Picture picture;
  Pen pen;
};

// The cheapest update that makes the platform, which shows `shown` with its pen at `pen`, show
// `wanted`, whose damage tells what the cells cannot. Until the platform's screen is known, only
// cells the console wrote are sent, so what other programs left elsewhere stays.
UpdatePlan PlanUpdate(const ScreenModel& wanted, Picture shown, const Pen& pen,
                      const UpdatePrices& prices);

}  // namespace console
