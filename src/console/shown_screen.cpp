#include "console/shown_screen.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <utility>

namespace console {
namespace {

bool IsBlank(const Cell& cell) { return cell.character == ' '; }

// The background never changes, so a blank looks the same in every attribute.
bool LooksSame(const Cell& a, const Cell& b) { return a == b || (IsBlank(a) && IsBlank(b)); }

// Where the pieces sent so far leave the platform's cursor and colours (empty: not known).
struct Pen {
  std::optional<Position> cursor;
  std::optional<Attribute> colours;
};

// What one more cell of a run costs from the colours in `pen`, which it leaves in force. A blank
// takes the colours in force, so that blanks never cost a colour change.
int CellCost(const UpdatePrices& prices, std::optional<Attribute>& colours, Cell& cell) {
  int cost = prices.Character(cell.character);
  if (IsBlank(cell) && colours) {
    cell.attribute = *colours;
  } else if (colours != cell.attribute) {
    cost += prices.Colour(colours, cell.attribute);
    colours = cell.attribute;
  }
  return cost;
}

// Pieces of an update in the order they are carried out, and what they cost the platform.
class Pieces {
 public:
  Pieces(const UpdatePrices& prices, Pen pen) : prices_(&prices), pen_(pen) {}

  void Scroll(int rows, int screen_rows) {
    const Position bottom{1, screen_rows};
    cost_ += prices_->Move(pen_.cursor, bottom) + prices_->Scroll(rows);
    pen_.cursor = bottom;
  }

  void Clear(const Attribute& attribute) {
    cost_ += ColourCost(attribute) + prices_->Clear();
    pen_.colours = attribute;
  }

  void StartRun(Position at) {
    cost_ += prices_->Move(pen_.cursor, at) + prices_->Run();
    runs_.push_back(CellRun{at, {}});
    pen_.cursor = at;
  }

  // One more cell of the run started last.
  void Append(Cell cell) {
    cost_ += CellCost(*prices_, pen_.colours, cell);
    runs_.back().cells.push_back(cell);
    ++pen_.cursor->column;
  }

  void Erase(Position first, int count, const Attribute& attribute, int erase_cost) {
    const Position at = prices_->EraseAt(first, count);
    cost_ += prices_->Move(pen_.cursor, at) + ColourCost(attribute) + erase_cost;
    pen_ = Pen{at, attribute};
    runs_.push_back(CellRun{
        first, std::vector<Cell>(static_cast<std::size_t>(count), Cell{' ', attribute}), true});
  }

  void End(Position cursor) {
    cost_ += prices_->Move(pen_.cursor, cursor);
    pen_.cursor = cursor;
  }

  // Pieces that were planned from where these leave off.
  void Add(Pieces&& more) {
    std::move(more.runs_.begin(), more.runs_.end(), std::back_inserter(runs_));
    cost_ += more.cost_;
    pen_ = more.pen_;
  }

  const UpdatePrices& Prices() const { return *prices_; }
  const Pen& PenNow() const { return pen_; }
  int Cost() const { return cost_; }
  std::vector<CellRun> TakeRuns() { return std::move(runs_); }

 private:
  int ColourCost(const Attribute& attribute) const {
    return pen_.colours == attribute ? 0 : prices_->Colour(pen_.colours, attribute);
  }

  const UpdatePrices* prices_;
  Pen pen_;
  int cost_ = 0;
  std::vector<CellRun> runs_;
};

// One row as the platform shows it and as the console wants it.
struct RowView {
  int row;
  std::span<const Cell> wanted;
  std::span<const Cell> shown;
  std::vector<bool>::const_iterator known;
  std::vector<bool>::const_iterator written;

  int Columns() const { return static_cast<int>(wanted.size()); }
  const Cell& Wanted(int column) const { return wanted[static_cast<std::size_t>(column - 1)]; }
  bool Known(int column) const { return known[column - 1]; }
  bool Changed(int column) const {
    const auto index = static_cast<std::size_t>(column - 1);
    return Known(column) ? !LooksSame(shown[index], wanted[index]) : written[column - 1];
  }
  // A cell may be written again only where the platform shows what the console wants already.
  bool Same(int column) const {
    const auto index = static_cast<std::size_t>(column - 1);
    return Known(column) && LooksSame(shown[index], wanted[index]);
  }
};

// Whether writing the unchanged cells from `column` up to `next` costs less than moving over them
// to a run of its own.
bool BridgeIsCheaper(const Pieces& pieces, const RowView& view, int column, int next) {
  const UpdatePrices& prices = pieces.Prices();
  std::optional<Attribute> colours = pieces.PenNow().colours;
  int bridge = 0;
  for (int gap = column; gap <= next; ++gap) {
    Cell cell = view.Wanted(gap);
    bridge += CellCost(prices, colours, cell);
  }
  std::optional<Attribute> jump_colours = pieces.PenNow().colours;
  Cell first = view.Wanted(next);
  const int jump = prices.Move(pieces.PenNow().cursor, Position{next, view.row}) + prices.Run() +
                   CellCost(prices, jump_colours, first);
  return bridge < jump;
}

// Takes a run from `column` on: every cell for which `needed` holds, and stretches between them
// for which `rewritable` holds where writing them costs less than moving over them; gives the
// column after the run.
template <typename Needed, typename Rewritable>
int TakeRun(Pieces& pieces, const RowView& view, int column, int to, Needed needed,
            Rewritable rewritable) {
  pieces.StartRun(Position{column, view.row});
  while (column <= to) {
    if (needed(column)) {
      pieces.Append(view.Wanted(column++));
      continue;
    }
    int next = column;
    while (next <= to && !needed(next) && rewritable(next)) {
      ++next;
    }
    if (next > to || !needed(next) || !BridgeIsCheaper(pieces, view, column, next)) {
      return column;
    }
    while (column < next) {
      pieces.Append(view.Wanted(column++));
    }
  }
  return column;
}

// Runs over the cells of columns `from` to `to` for which `needed` holds.
template <typename Needed, typename Rewritable>
void AddRuns(Pieces& pieces, const RowView& view, int from, int to, Needed needed,
             Rewritable rewritable) {
  for (int column = from; column <= to;) {
    column = needed(column) ? TakeRun(pieces, view, column, to, needed, rewritable) : column + 1;
  }
}

void AddChangedRuns(Pieces& pieces, const RowView& view, int from, int to) {
  AddRuns(
      pieces, view, from, to, [&](int column) { return view.Changed(column); },
      [&](int column) { return view.Same(column); });
}

// The ways of changing one wholly known row: its changed cells written, or blanked with an erase
// from its start, to its end, both, or of the whole row, and the rest written.
class RowPlanner {
 public:
  RowPlanner(const RowView& view, const Pieces& before)
      : view_(view), prices_(before.Prices()), pen_(before.PenNow()), best_(prices_, pen_) {
    AddChangedRuns(best_, view_, 1, view_.Columns());
    if (!std::all_of(view_.known, view_.known + view_.Columns(),
                     [](bool known) { return known; })) {
      return;
    }
    last_text_ = 0;
    first_text_ = view_.Columns() + 1;
    for (int column = 1; column <= view_.Columns(); ++column) {
      if (!IsBlank(view_.Wanted(column))) {
        first_text_ = std::min(first_text_, column);
        last_text_ = column;
      }
    }
    TryErases();
  }

  Pieces Take() { return std::move(best_); }

 private:
  void TryErases() {
    const int trailing = FirstChanged(last_text_ + 1, view_.Columns());
    const int leading = LastChanged(1, first_text_ - 1);
    if (trailing > 0) {
      Pieces runs(prices_, pen_);
      AddChangedRuns(runs, view_, 1, last_text_);
      TryTrailing(runs, trailing);
    }
    for (const int end : {leading, first_text_ - 1}) {
      Pieces pieces(prices_, pen_);
      if (leading == 0 || last_text_ == 0 || !AddErase(pieces, 1, end)) {
        break;
      }
      if (trailing > 0) {
        AddChangedRuns(pieces, view_, end + 1, last_text_);
        TryTrailing(pieces, trailing);
      } else {
        AddChangedRuns(pieces, view_, end + 1, view_.Columns());
        Keep(std::move(pieces));
      }
    }
    if (trailing > 0 || leading > 0) {
      TryWholeRow();
    }
  }

  // After `before`, an erase to the row's end from a column between the last text and the first
  // changed blank behind it: either end of that stretch, or the cursor's column within it.
  void TryTrailing(const Pieces& before, int first_changed) {
    const std::optional<Position> cursor = before.PenNow().cursor;
    std::vector<int> starts{last_text_ + 1, first_changed};
    if (cursor && cursor->row == view_.row && cursor->column > last_text_ + 1 &&
        cursor->column < first_changed) {
      starts.push_back(cursor->column);
    }
    for (const int start : starts) {
      Pieces pieces = before;
      if (AddErase(pieces, start, view_.Columns())) {
        Keep(std::move(pieces));
      }
    }
  }

  void TryWholeRow() {
    Pieces pieces(prices_, pen_);
    if (!AddErase(pieces, 1, view_.Columns())) {
      return;
    }
    AddRuns(
        pieces, view_, 1, view_.Columns(),
        [&](int column) { return !IsBlank(view_.Wanted(column)); }, [](int) { return true; });
    Keep(std::move(pieces));
  }

  // An erase of `first` to `last` in the colours of the first blank it leaves.
  bool AddErase(Pieces& pieces, int first, int last) const {
    const Position start{first, view_.row};
    const int count = last - first + 1;
    const std::optional<int> cost = prices_.Erase(start, count);
    if (!cost) {
      return false;
    }
    int blank = first;
    while (blank < last && !IsBlank(view_.Wanted(blank))) {
      ++blank;
    }
    pieces.Erase(start, count, view_.Wanted(blank).attribute, *cost);
    return true;
  }

  void Keep(Pieces&& pieces) {
    if (pieces.Cost() < best_.Cost()) {
      best_ = std::move(pieces);
    }
  }

  int FirstChanged(int from, int to) const {
    for (int column = from; column <= to; ++column) {
      if (view_.Changed(column)) return column;
    }
    return 0;
  }

  int LastChanged(int from, int to) const {
    for (int column = to; column >= from; --column) {
      if (view_.Changed(column)) return column;
    }
    return 0;
  }

  const RowView& view_;
  const UpdatePrices& prices_;
  Pen pen_;
  Pieces best_;
  int last_text_ = 0;
  int first_text_ = 0;
};

}  // namespace

struct ShownScreen::Plan {
  Pieces pieces;
  int scrolled_rows = 0;
  bool clear = false;
};

ShownScreen::ShownScreen(int columns, int rows, const UpdatePrices& prices)
    : columns_(columns),
      rows_(rows),
      prices_(&prices),
      picture_{
          std::vector<Cell>(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)),
          std::vector<bool>(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows),
                            false),
          false} {}

void ShownScreen::Forget() {
  repaint_ = true;
  picture_.all_known = false;
  std::fill(picture_.known.begin(), picture_.known.end(), false);
  colours_.reset();
}

namespace {

// The platform's screen moved up `rows` rows, blank rows coming in at the bottom.
ShownScreen::Picture ScrolledUp(const ShownScreen::Picture& picture, int rows, int columns) {
  ShownScreen::Picture scrolled = picture;
  const auto shift = static_cast<std::ptrdiff_t>(rows) * columns;
  std::move(scrolled.cells.begin() + shift, scrolled.cells.end(), scrolled.cells.begin());
  std::fill(scrolled.cells.end() - shift, scrolled.cells.end(), Cell{});
  std::move(scrolled.known.begin() + shift, scrolled.known.end(), scrolled.known.begin());
  std::fill(scrolled.known.end() - shift, scrolled.known.end(), true);
  return scrolled;
}

bool RowLooksSame(const RowView& view) {
  return std::equal(view.wanted.begin(), view.wanted.end(), view.shown.begin(), LooksSame);
}

}  // namespace

ShownScreen::Plan ShownScreen::PlanChanges(const ScreenModel& wanted, const Picture& from,
                                           int scrolled_rows) const {
  Plan plan{Pieces(*prices_, Pen{cursor_, colours_}), scrolled_rows, false};
  if (scrolled_rows > 0) {
    plan.pieces.Scroll(scrolled_rows, rows_);
  }
  for (int row = 1; row <= rows_; ++row) {
    const std::size_t start = CellIndex(Position{1, row}, columns_);
    const RowView view{row, wanted.Row(row),
                       std::span<const Cell>(from.cells).subspan(start, wanted.Row(row).size()),
                       from.known.begin() + static_cast<std::ptrdiff_t>(start),
                       wanted.Damage().written.begin() + static_cast<std::ptrdiff_t>(start)};
    if (from.all_known && RowLooksSame(view)) {
      continue;  // most updates change a row or two
    }
    plan.pieces.Add(RowPlanner(view, plan.pieces).Take());
  }
  plan.pieces.End(wanted.Cursor());
  return plan;
}

// On a cleared screen every blank is in place already; of each row only its wanted cells are read.
ShownScreen::Plan ShownScreen::PlanRepaint(const ScreenModel& wanted) const {
  Plan plan{Pieces(*prices_, Pen{cursor_, colours_}), 0, true};
  plan.pieces.Clear(wanted.ClearedAttribute());
  for (int row = 1; row <= rows_; ++row) {
    const RowView view{row, wanted.Row(row), wanted.Row(row), picture_.known.begin(),
                       wanted.Damage().written.begin()};
    AddRuns(
        plan.pieces, view, 1, columns_, [&](int column) { return !IsBlank(view.Wanted(column)); },
        [](int) { return true; });
  }
  plan.pieces.End(wanted.Cursor());
  return plan;
}

// Where the platform's screen is not all known, what others left moves up with the scroll; a
// clear can only pay where the changes cost more than the clear alone.
ShownScreen::Plan ShownScreen::PlanCheapest(const ScreenModel& wanted, Picture& scrolled) const {
  const int scrolled_rows = std::min(wanted.Damage().scrolls, rows_);
  std::optional<Plan> best;
  if (scrolled_rows > 0) {
    scrolled = ScrolledUp(picture_, scrolled_rows, columns_);
    best = PlanChanges(wanted, scrolled, scrolled_rows);
  }
  if (scrolled_rows == 0 || picture_.all_known) {
    Plan unscrolled = PlanChanges(wanted, picture_, 0);
    if (!best || unscrolled.pieces.Cost() <= best->pieces.Cost()) {
      best = std::move(unscrolled);
    }
  }
  const int clear_cost = prices_->Colour(colours_, wanted.ClearedAttribute()) + prices_->Clear();
  if (picture_.all_known && best->pieces.Cost() > clear_cost) {
    Plan repaint = PlanRepaint(wanted);
    if (repaint.pieces.Cost() < best->pieces.Cost()) {
      best = std::move(repaint);
    }
  }
  return std::move(*best);
}

std::optional<ScreenUpdate> ShownScreen::UpdateTo(ScreenModel& wanted) {
  Picture scrolled;
  Plan plan = repaint_ || (wanted.Damage().cleared && !picture_.all_known)
                  ? PlanRepaint(wanted)
                  : PlanCheapest(wanted, scrolled);
  ScreenUpdate update;
  update.bells = wanted.Damage().bells;
  update.scrolled_rows = plan.scrolled_rows;
  update.clear = plan.clear;
  update.clear_attribute = wanted.ClearedAttribute();
  update.runs = plan.pieces.TakeRuns();
  update.cursor = wanted.Cursor();
  wanted.ForgetDamage();
  repaint_ = false;
  if (update.OnlyMovesTheCursor() && cursor_ == update.cursor) {
    return std::nullopt;
  }
  TakeAsShown(update, std::move(scrolled));
  colours_ = plan.pieces.PenNow().colours;
  return update;
}

void ShownScreen::TakeAsShown(const ScreenUpdate& update, Picture&& scrolled) {
  if (update.clear) {
    std::fill(picture_.cells.begin(), picture_.cells.end(), Cell{' ', update.clear_attribute});
    std::fill(picture_.known.begin(), picture_.known.end(), true);
    picture_.all_known = true;
  } else if (update.scrolled_rows > 0) {
    picture_ = std::move(scrolled);
  }
  for (const CellRun& run : update.runs) {
    const auto start = static_cast<std::ptrdiff_t>(CellIndex(run.start, columns_));
    std::copy(run.cells.begin(), run.cells.end(), picture_.cells.begin() + start);
    std::fill_n(picture_.known.begin() + start, run.cells.size(), true);
  }
  if (!picture_.all_known) {
    picture_.all_known =
        std::all_of(picture_.known.begin(), picture_.known.end(), [](bool known) { return known; });
  }
  cursor_ = update.cursor;
}

}  // namespace console
