#include "console/shown_screen.hpp"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace console {
namespace {

// What a platform pays, roughly, in bytes: a cursor move to a run, a colour change, one byte for
// a plain character and up to three for another glyph, and the clear itself. They only weigh the
// two ways of updating against each other.
constexpr int kMoveCost = 4;
constexpr int kColourCost = 5;
constexpr int kClearCost = 4;

// Unchanged cells between two changed ones are written again rather than moved over when there
// are no more of them than a move would cost.
constexpr int kLongestBridge = 3;

bool IsBlank(const Cell& cell) { return cell.character == ' '; }

// The background never changes, so a blank looks the same in every attribute.
bool LooksSame(const Cell& a, const Cell& b) { return a == b || (IsBlank(a) && IsBlank(b)); }

int CellCost(const Cell& cell) { return cell.character >= ' ' && cell.character <= '~' ? 1 : 3; }

int CostOf(const std::vector<CellRun>& runs) {
  int cost = 0;
  std::optional<Attribute> attribute;
  for (const CellRun& run : runs) {
    cost += kMoveCost;
    for (const Cell& cell : run.cells) {
      cost += CellCost(cell);
      if (attribute != cell.attribute) {
        cost += kColourCost;
        attribute = cell.attribute;
      }
    }
  }
  return cost;
}

// Builds the runs of one update. A blank takes the attribute of the cell placed before it, so
// that blanks never cost a colour change.
class RunBuilder {
 public:
  explicit RunBuilder(const ScreenModel& wanted) : wanted_(wanted) {}

  // Every cell of `row` for which `needed` holds, with short stretches between them for which
  // `rewritable` holds taken along.
  template <typename Needed, typename Rewritable>
  void CollectRow(int row, Needed needed, Rewritable rewritable) {
    for (int column = 1; column <= wanted_.Columns(); ++column) {
      if (needed(Position{column, row})) {
        column = TakeRun(Position{column, row}, needed, rewritable);
      }
    }
  }

  std::vector<CellRun> Take() { return std::move(runs_); }

 private:
  // Takes the run that starts at `first`; gives the column of its last cell.
  template <typename Needed, typename Rewritable>
  int TakeRun(Position first, Needed needed, Rewritable rewritable) {
    runs_.push_back(CellRun{first, {}});
    int column = first.column;
    int end = column;  // one past the last cell taken
    while (column <= wanted_.Columns()) {
      const Position at{column, first.row};
      if (needed(at)) {
        for (; end <= column; ++end) {
          Append(Position{end, first.row});
        }
      } else if (column - end >= kLongestBridge || !rewritable(at)) {
        break;
      }
      ++column;
    }
    return end - 1;
  }

  void Append(Position at) {
    Cell cell = wanted_.CellAt(at);
    if (IsBlank(cell) && last_attribute_) {
      cell.attribute = *last_attribute_;
    }
    last_attribute_ = cell.attribute;
    runs_.back().cells.push_back(cell);
  }

  const ScreenModel& wanted_;
  std::vector<CellRun> runs_;
  std::optional<Attribute> last_attribute_;
};

}  // namespace

ShownScreen::ShownScreen(int columns, int rows)
    : columns_(columns),
      rows_(rows),
      cells_(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)),
      known_(cells_.size(), false),
      written_(cells_.size(), false) {}

std::size_t ShownScreen::IndexOf(Position at) const { return CellIndex(at, columns_); }

void ShownScreen::NoteWritten(Position first, int count) {
  if (all_known_) {
    return;
  }
  const auto start = written_.begin() + static_cast<std::ptrdiff_t>(IndexOf(first));
  std::fill(start, start + count, true);
}

void ShownScreen::NoteScrolled() {
  ++scrolls_;
  if (!all_known_) {
    const auto row = static_cast<std::ptrdiff_t>(columns_);
    std::move(written_.begin() + row, written_.end(), written_.begin());
    std::fill(written_.end() - row, written_.end(), false);
  }
}

void ShownScreen::NoteCleared() { cleared_ = true; }

void ShownScreen::Forget() {
  repaint_ = true;
  all_known_ = false;
  std::fill(known_.begin(), known_.end(), false);
}

bool ShownScreen::NeedsSending(const ScreenModel& wanted, Position at) const {
  const std::size_t index = IndexOf(at);
  return known_[index] ? !LooksSame(cells_[index], wanted.CellAt(at)) : written_[index];
}

// A cell may be written again only where the platform shows what the console wants already.
bool ShownScreen::MayRewrite(const ScreenModel& wanted, Position at) const {
  const std::size_t index = IndexOf(at);
  return known_[index] && LooksSame(cells_[index], wanted.CellAt(at));
}

// Most updates change a row or two: a row that looks the same throughout is passed over whole.
bool ShownScreen::RowLooksSame(const ScreenModel& wanted, int row) const {
  const std::span<const Cell> wanted_row = wanted.Row(row);
  const auto shown_row = cells_.begin() + static_cast<std::ptrdiff_t>(IndexOf(Position{1, row}));
  return std::equal(wanted_row.begin(), wanted_row.end(), shown_row, LooksSame);
}

std::vector<CellRun> ShownScreen::ChangedRuns(const ScreenModel& wanted) const {
  RunBuilder builder(wanted);
  for (int row = 1; row <= rows_; ++row) {
    if (!all_known_ || !RowLooksSame(wanted, row)) {
      builder.CollectRow(
          row, [&](Position at) { return NeedsSending(wanted, at); },
          [&](Position at) { return MayRewrite(wanted, at); });
    }
  }
  return builder.Take();
}

// On a cleared screen every blank is in place already.
std::vector<CellRun> ShownScreen::VisibleRuns(const ScreenModel& wanted) const {
  RunBuilder builder(wanted);
  for (int row = 1; row <= rows_; ++row) {
    builder.CollectRow(
        row, [&](Position at) { return !IsBlank(wanted.CellAt(at)); },
        [](Position) { return true; });
  }
  return builder.Take();
}

// The platform moves its screen up before the cells of the update are written.
void ShownScreen::ScrollShown(int rows) {
  const auto shift = static_cast<std::ptrdiff_t>(rows) * columns_;
  std::move(cells_.begin() + shift, cells_.end(), cells_.begin());
  std::fill(cells_.end() - shift, cells_.end(), Cell{});
  std::move(known_.begin() + shift, known_.end(), known_.begin());
  std::fill(known_.end() - shift, known_.end(), true);
}

std::optional<ScreenUpdate> ShownScreen::UpdateTo(const ScreenModel& wanted) {
  ScreenUpdate update;
  update.bells = bells_;
  update.cursor = wanted.Cursor();
  update.clear_attribute = wanted.ClearedAttribute();
  if (repaint_ || (cleared_ && !all_known_)) {
    update.clear = true;
    update.runs = VisibleRuns(wanted);
  } else {
    update.scrolled_rows = std::min(scrolls_, rows_);
    if (update.scrolled_rows > 0) {
      ScrollShown(update.scrolled_rows);
    }
    update.runs = ChangedRuns(wanted);
    // A clear can only pay where the changed cells cost more than the clear alone.
    const int changed_cost = CostOf(update.runs);
    if (all_known_ && changed_cost > kClearCost) {
      std::vector<CellRun> visible = VisibleRuns(wanted);
      if (kClearCost + CostOf(visible) < changed_cost) {
        update.clear = true;
        update.scrolled_rows = 0;
        update.runs = std::move(visible);
      }
    }
  }
  ForgetNotes();
  if (update.bells == 0 && update.scrolled_rows == 0 && !update.clear && update.runs.empty() &&
      cursor_ == update.cursor) {
    return std::nullopt;
  }
  TakeAsShown(update);
  return update;
}

void ShownScreen::TakeAsShown(const ScreenUpdate& update) {
  if (update.clear) {
    std::fill(cells_.begin(), cells_.end(), Cell{});
    std::fill(known_.begin(), known_.end(), true);
    all_known_ = true;
  }
  for (const CellRun& run : update.runs) {
    const auto start = static_cast<std::ptrdiff_t>(IndexOf(run.start));
    std::copy(run.cells.begin(), run.cells.end(), cells_.begin() + start);
    std::fill_n(known_.begin() + start, run.cells.size(), true);
  }
  if (!all_known_) {
    all_known_ = std::all_of(known_.begin(), known_.end(), [](bool known) { return known; });
  }
  cursor_ = update.cursor;
}

void ShownScreen::ForgetNotes() {
  bells_ = 0;
  scrolls_ = 0;
  cleared_ = false;
  repaint_ = false;
  std::fill(written_.begin(), written_.end(), false);
}

}  // namespace console
