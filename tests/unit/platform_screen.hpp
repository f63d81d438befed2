#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "console/platform_port.hpp"
#include "console/screen_model.hpp"
#include "console/update_prices.hpp"

namespace console_test {

// What another program left on the platform's screen: no cell the console draws looks like it.
inline constexpr console::Cell kLeftByOthers{'?', console::Attribute{13, true}};

// The platform's screen, carrying out updates in the order the port's contract gives. It starts
// with what others left in every cell.
class PlatformScreen {
 public:
  // `prices` outlives the screen.
  PlatformScreen(int columns, int rows, const console::UpdatePrices& prices)
      : prices_(prices),
        columns_(columns),
        rows_(rows),
        cells_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), kLeftByOthers) {}

  void Apply(const console::ScreenUpdate& update) {
    bells_ += update.bells;
    for (int row = 0; row < update.scrolled_rows; ++row) {
      cells_.erase(cells_.begin(), cells_.begin() + columns_);
      cells_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_),
                    console::Cell{' ', update.scroll_attribute});
    }
    if (update.clear) {
      cells_.assign(cells_.size(), console::Cell{' ', update.clear_attribute});
    }
    for (const console::CellRun& run : update.runs) {
      const int end = run.start.column + static_cast<int>(run.cells.size()) - 1;
      if (run.start.column < 1 || end > columns_ || run.start.row < 1 || run.start.row > rows_) {
        ADD_FAILURE() << "a run from " << run.start.column << "," << run.start.row << " to column "
                      << end << " leaves its row";
        continue;
      }
      if (run.erase) {
        ExpectErase(run);
      }
      std::copy(run.cells.begin(), run.cells.end(), cells_.begin() + Index(run.start));
    }
    cursor_ = update.cursor;
  }

  void LeaveToOthers() { cells_.assign(cells_.size(), kLeftByOthers); }

  const console::Cell& At(console::Position at) const {
    return cells_.at(static_cast<std::size_t>(Index(at)));
  }
  console::Position Cursor() const { return cursor_; }
  int Bells() const { return bells_; }

  // The characters of `row`, every column of it.
  std::string Row(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) {
      text += static_cast<char>(At(console::Position{column, row}).character);
    }
    return text;
  }

 private:
  std::ptrdiff_t Index(console::Position at) const {
    return (at.row - 1) * columns_ + (at.column - 1);
  }

  // Blanks of one attribute, in a shape the platform's prices offer.
  void ExpectErase(const console::CellRun& run) const {
    EXPECT_TRUE(prices_.Erase(run.start, static_cast<int>(run.cells.size())))
        << "an erase from " << run.start.column << "," << run.start.row << " the platform lacks";
    for (const console::Cell& cell : run.cells) {
      EXPECT_EQ(cell, (console::Cell{' ', run.cells.front().attribute}))
          << "an erase of other than blanks";
    }
  }

  const console::UpdatePrices& prices_;
  int columns_;
  int rows_;
  std::vector<console::Cell> cells_;
  console::Position cursor_{0, 0};  // not known until the first update
  int bells_ = 0;
};

}  // namespace console_test
