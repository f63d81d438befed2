#include "console/update_plan.hpp"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <span>
#include <utility>

namespace console {
namespace {

// One more cell of a run as it goes out: what it costs from the colours in force, the cell in
// the colours it is sent in, and the colours it leaves in force. A blank whose colour does not
// show is sent in the colours in force, so that such blanks never cost a colour change.
struct SentCell {
  int cost = 0;
  Cell cell;
  std::optional<Attribute> colours;
};

SentCell SendCell(const UpdatePrices& prices, const std::optional<Attribute>& colours, Cell cell,
                  bool colour_shows) {
  const int cost = prices.Character(cell.character);
  if (IsBlank(cell) && colours && !colour_shows) {
    cell.attribute = *colours;
    return SentCell{cost, cell, colours};
  }
  const int colour_cost = colours == cell.attribute ? 0 : prices.Colour(colours, cell.attribute);
  return SentCell{cost + colour_cost, cell, cell.attribute};
}

// Pieces of an update in the order they are carried out, and what they cost the platform.
class Pieces {
 public:
  Pieces(const UpdatePrices& prices, Pen pen) : prices_(&prices), pen_(pen) {}

  // The rows that come in take the colours in force.
  void Scroll(int rows, int screen_rows, const Attribute& attribute) {
    const Position bottom{1, screen_rows};
    cost_ += prices_->Move(pen_.cursor, bottom) + ColourCost(attribute) + prices_->Scroll(rows);
    pen_ = Pen{bottom, attribute};
  }

  void Clear(const Attribute& attribute) {
    cost_ += ColourCost(attribute) + prices_->Clear();
    pen_.colours = attribute;
  }

  void StartRun(Position at) {
    cost_ += prices_->Move(pen_.cursor, at) + prices_->RunStart();
    runs_.push_back(CellRun{at, {}});
    pen_.cursor = at;
  }

  // One more cell of the run started last.
  void Append(const Cell& cell, bool colour_shows) {
    const SentCell sent = SendCell(*prices_, pen_.colours, cell, colour_shows);
    cost_ += sent.cost;
    pen_.colours = sent.colours;
    runs_.back().cells.push_back(sent.cell);
    ++pen_.cursor->column;
  }

  void Erase(Position first, int count, const Attribute& attribute, int erase_cost) {
    const Position at = prices_->CursorForErase(first, count);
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
  const std::vector<CellRun>& Runs() const { return runs_; }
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

// A row of blanks in one attribute, as a clear or an erase of the whole row leaves it.
struct BlankRow {
  BlankRow(int columns, const Attribute& attribute)
      : cells(static_cast<std::size_t>(columns), Cell{' ', attribute}),
        known(static_cast<std::size_t>(columns), true) {}
  std::vector<Cell> cells;
  std::vector<bool> known;
};

// One row as the platform shows it and as the console wants it, the column of the cursor that
// the update leaves on it (0: none), and whether the colour of every blank shows.
struct RowView {
  int row;
  std::span<const Cell> wanted;
  std::span<const Cell> shown;
  std::vector<bool>::const_iterator known;
  std::vector<bool>::const_iterator written;
  int cursor_column;
  bool blank_colour_shows;

  // The same row, over what `blanks` shows.
  RowView Over(const BlankRow& blanks) const {
    return RowView{row,     wanted,        blanks.cells,      blanks.known.begin(),
                   written, cursor_column, blank_colour_shows};
  }

  int Columns() const { return static_cast<int>(wanted.size()); }
  const Cell& Wanted(int column) const { return wanted[static_cast<std::size_t>(column - 1)]; }
  bool Known(int column) const { return known[column - 1]; }
  bool ColourShows(int column) const { return blank_colour_shows || column == cursor_column; }
  bool AllKnown() const {
    return std::all_of(known, known + Columns(), [](bool is) { return is; });
  }
  // Only such a cell may be written again within a run: the platform shows what is wanted there.
  bool ShowsWanted(int column) const {
    return Known(column) && Alike(shown[static_cast<std::size_t>(column - 1)], Wanted(column));
  }
  bool Changed(int column) const {
    return Known(column) ? !ShowsWanted(column) : written[column - 1];
  }
  bool LooksAsWanted() const {
    return std::equal(wanted.begin(), wanted.end(), shown.begin(),
                      [this](const Cell& a, const Cell& b) { return Alike(a, b); });
  }
  bool Alike(const Cell& a, const Cell& b) const {
    return blank_colour_shows ? a == b : LooksSame(a, b);
  }
};

// Row `row` of `wanted` over what the platform shows from the row's first column on.
RowView ViewOf(const ScreenModel& wanted, int row, std::span<const Cell> shown,
               std::vector<bool>::const_iterator known, const UpdatePrices& prices) {
  const auto start = static_cast<std::ptrdiff_t>(CellIndex(Position{1, row}, wanted.Columns()));
  const Position cursor = wanted.Cursor();
  return RowView{row,
                 wanted.Row(row),
                 shown,
                 known,
                 wanted.Damage().written.begin() + start,
                 cursor.row == row ? cursor.column : 0,
                 prices.BlankColourShows()};
}

RowView ViewOf(const ScreenModel& wanted, const Picture& from, int row,
               const UpdatePrices& prices) {
  const std::size_t start = CellIndex(Position{1, row}, wanted.Columns());
  return ViewOf(wanted, row,
                std::span<const Cell>(from.cells).subspan(start, wanted.Row(row).size()),
                from.known.begin() + static_cast<std::ptrdiff_t>(start), prices);
}

void AppendWanted(Pieces& pieces, const RowView& view, int column) {
  pieces.Append(view.Wanted(column), view.ColourShows(column));
}

// Whether writing the unchanged cells from `column` up to `next` costs less than moving over them
// to a run of its own.
bool BridgeIsCheaper(const Pieces& pieces, const RowView& view, int column, int next) {
  const UpdatePrices& prices = pieces.Prices();
  std::optional<Attribute> colours = pieces.PenNow().colours;
  int bridge = 0;
  for (int gap = column; gap <= next; ++gap) {
    const SentCell sent = SendCell(prices, colours, view.Wanted(gap), view.ColourShows(gap));
    bridge += sent.cost;
    colours = sent.colours;
  }
  const SentCell first =
      SendCell(prices, pieces.PenNow().colours, view.Wanted(next), view.ColourShows(next));
  const int jump = prices.Move(pieces.PenNow().cursor, Position{next, view.row}) +
                   prices.RunStart() + first.cost;
  return bridge < jump;
}

// Takes a run from `column` on: every changed cell, and stretches between them that show what is
// wanted where writing them costs less than moving over them; gives the column after the run.
int TakeRun(Pieces& pieces, const RowView& view, int column, int to) {
  pieces.StartRun(Position{column, view.row});
  while (column <= to) {
    if (view.Changed(column)) {
      AppendWanted(pieces, view, column++);
      continue;
    }
    int next = column;
    while (next <= to && !view.Changed(next) && view.ShowsWanted(next)) {
      ++next;
    }
    if (next > to || !view.Changed(next) || !BridgeIsCheaper(pieces, view, column, next)) {
      return column;
    }
    while (column < next) {
      AppendWanted(pieces, view, column++);
    }
  }
  return column;
}

// Runs over the changed cells of columns `from` to `to`.
void AddChangedRuns(Pieces& pieces, const RowView& view, int from, int to) {
  for (int column = from; column <= to;) {
    column = view.Changed(column) ? TakeRun(pieces, view, column, to) : column + 1;
  }
}

// The ways of changing one row: its changed cells written; where the whole row is known and blanks
// all look alike, also its changed blanks erased and the rest written (an erase blanks in one
// colour, which blanks whose colours show do not share).
class RowPlanner {
 public:
  RowPlanner(const RowView& view, const Pieces& before)
      : view_(view), prices_(before.Prices()), pen_(before.PenNow()), best_(prices_, pen_) {
    AddChangedRuns(best_, view_, 1, view_.Columns());
    if (view_.AllKnown() && !view_.blank_colour_shows) {
      FindText();
      TryErases();
    }
  }

  Pieces Take() { return std::move(best_); }

 private:
  void FindText() {
    first_text_ = view_.Columns() + 1;
    for (int column = 1; column <= view_.Columns(); ++column) {
      if (!IsBlank(view_.Wanted(column))) {
        first_text_ = std::min(first_text_, column);
        last_text_ = column;
      }
    }
  }

  // Blanks changed behind the last text: the runs up to it, then an erase to the row's end.
  // Blanks changed before the first text: an erase from the row's start as far as the last of
  // them, or as far as the text, then the runs after it (and the erase behind the text). Either:
  // the whole row erased and its text written again.
  void TryErases() {
    const int trailing = FirstChanged(last_text_ + 1, view_.Columns());
    const int leading = LastChanged(1, first_text_ - 1);
    if (trailing > 0) {
      Pieces runs(prices_, pen_);
      AddChangedRuns(runs, view_, 1, last_text_);
      TryTrailing(runs, trailing);
    }
    if (leading > 0 && last_text_ > 0) {
      TryLeading(leading, trailing);
      TryLeading(first_text_ - 1, trailing);
    }
    if (trailing > 0 || leading > 0) {
      TryWholeRow();
    }
  }

  void TryLeading(int end, int trailing) {
    Pieces pieces(prices_, pen_);
    if (!AddErase(pieces, 1, end)) {
      return;
    }
    if (trailing > 0) {
      AddChangedRuns(pieces, view_, end + 1, last_text_);
      TryTrailing(pieces, trailing);
      return;
    }
    AddChangedRuns(pieces, view_, end + 1, view_.Columns());
    Keep(std::move(pieces));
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
    const std::optional<Attribute> erased_in = AddErase(pieces, 1, view_.Columns());
    if (!erased_in) {
      return;
    }
    const BlankRow erased(view_.Columns(), *erased_in);
    AddChangedRuns(pieces, view_.Over(erased), 1, view_.Columns());
    Keep(std::move(pieces));
  }

  // An erase of `first` to `last` in the colours of the blank under the cursor where it blanks
  // that cell, else of the first blank it leaves; gives those colours, or none when the platform
  // has no erase of that shape.
  std::optional<Attribute> AddErase(Pieces& pieces, int first, int last) const {
    const Position start{first, view_.row};
    const int count = last - first + 1;
    const std::optional<int> cost = prices_.Erase(start, count);
    if (!cost) {
      return std::nullopt;
    }
    int blank = first;
    while (blank < last && !IsBlank(view_.Wanted(blank))) {
      ++blank;
    }
    const int cursor = view_.cursor_column;
    if (cursor >= first && cursor <= last && IsBlank(view_.Wanted(cursor))) {
      blank = cursor;
    }
    const Attribute& attribute = view_.Wanted(blank).attribute;
    pieces.Erase(start, count, attribute, *cost);
    return attribute;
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

// The platform's screen moved up `rows` rows, rows of blanks in `attribute` coming in at the
// bottom.
void ScrollUp(Picture& picture, int rows, int columns, const Attribute& attribute) {
  const auto shift = static_cast<std::ptrdiff_t>(rows) * columns;
  std::move(picture.cells.begin() + shift, picture.cells.end(), picture.cells.begin());
  std::fill(picture.cells.end() - shift, picture.cells.end(), Cell{' ', attribute});
  std::move(picture.known.begin() + shift, picture.known.end(), picture.known.begin());
  std::fill(picture.known.end() - shift, picture.known.end(), true);
  std::move(picture.blanked.begin() + shift, picture.blanked.end(), picture.blanked.begin());
  std::fill(picture.blanked.end() - shift, picture.blanked.end(), true);
}

void Clear(Picture& picture, const Attribute& attribute) {
  std::fill(picture.cells.begin(), picture.cells.end(), Cell{' ', attribute});
  std::fill(picture.known.begin(), picture.known.end(), true);
  std::fill(picture.blanked.begin(), picture.blanked.end(), true);
  picture.all_known = true;
  picture.forgotten = false;
}

void ApplyRuns(Picture& picture, const std::vector<CellRun>& runs, int columns) {
  for (const CellRun& run : runs) {
    const auto start = static_cast<std::ptrdiff_t>(CellIndex(run.start, columns));
    std::copy(run.cells.begin(), run.cells.end(), picture.cells.begin() + start);
    std::fill_n(picture.known.begin() + start, run.cells.size(), true);
    std::fill_n(picture.blanked.begin() + start, run.cells.size(), run.erase);
  }
  if (!picture.all_known) {
    picture.all_known =
        std::all_of(picture.known.begin(), picture.known.end(), [](bool known) { return known; });
  }
}

// A cell as the platform shows it, and whether its colours show for sure: a blank that a clear,
// an erase or a scroll made may show the platform's default colours instead of its own.
struct ShownCell {
  Cell cell;
  bool colours_sure = true;
};

ShownCell BlankedCell(const Cell& cell, const UpdatePrices& prices) {
  return ShownCell{cell, prices.BlanksShowTheirColours() || cell.attribute == Attribute{}};
}

// The cell at `at` once `runs` are carried out over `before` (empty: not known).
std::optional<ShownCell> CellAfter(std::optional<ShownCell> before, Position at,
                                   const std::vector<CellRun>& runs, const UpdatePrices& prices) {
  for (const CellRun& run : runs) {
    const int offset = at.column - run.start.column;
    if (run.start.row == at.row && offset >= 0 && offset < static_cast<int>(run.cells.size())) {
      const Cell& cell = run.cells[static_cast<std::size_t>(offset)];
      before = run.erase ? BlankedCell(cell, prices) : ShownCell{cell};
    }
  }
  return before;
}

// One way of making the update: a scroll or a clear first, then its pieces.
struct Way {
  Pieces pieces;
  int scrolled_rows = 0;
  bool clear = false;
};

// The choices at the screen's level, each planned row by row.
class UpdatePlanner {
 public:
  UpdatePlanner(const ScreenModel& wanted, const Pen& pen, const UpdatePrices& prices)
      : wanted_(wanted), pen_(pen), prices_(prices) {}

  // Where the platform's screen is not all known, what others left moves up with the scroll; a
  // clear can only pay where the changes cost more than the clear alone. On a tie the update
  // without the scroll wins.
  Way Choose(const Picture& shown) const {
    if (shown.forgotten || (wanted_.Damage().cleared && !shown.all_known)) {
      return Repaint(shown);
    }
    const int scrolled_rows = std::min(wanted_.Damage().scrolls, wanted_.Rows());
    std::optional<Way> best;
    if (scrolled_rows > 0) {
      best = ScrolledChanges(shown, scrolled_rows);
    }
    if (scrolled_rows == 0 || shown.all_known) {
      Way unscrolled = Changes(shown, 0);
      if (!best || unscrolled.pieces.Cost() <= best->pieces.Cost()) {
        best = std::move(unscrolled);
      }
    }
    const int clear_cost =
        prices_.Colour(pen_.colours, wanted_.ClearedAttribute()) + prices_.Clear();
    if (shown.all_known && best->pieces.Cost() > clear_cost) {
      Way repaint = Repaint(shown);
      if (repaint.pieces.Cost() < best->pieces.Cost()) {
        best = std::move(repaint);
      }
    }
    return std::move(*best);
  }

  // The update of `way`, and the picture it leaves where the platform showed `shown`.
  UpdatePlan Finish(Way way, Picture shown) const {
    UpdatePlan plan;
    plan.update.bells = wanted_.Damage().bells;
    plan.update.scrolled_rows = way.scrolled_rows;
    plan.update.scroll_attribute = wanted_.Damage().scrolled_in;
    plan.update.clear = way.clear;
    plan.update.clear_attribute = wanted_.ClearedAttribute();
    plan.update.runs = way.pieces.TakeRuns();
    plan.update.cursor = wanted_.Cursor();
    plan.pen = way.pieces.PenNow();
    plan.picture = std::move(shown);
    if (way.clear) {
      Clear(plan.picture, wanted_.ClearedAttribute());
    } else if (way.scrolled_rows > 0) {
      ScrollUp(plan.picture, way.scrolled_rows, wanted_.Columns(), wanted_.Damage().scrolled_in);
    }
    ApplyRuns(plan.picture, plan.update.runs, wanted_.Columns());
    return plan;
  }

 private:
  Way ScrolledChanges(const Picture& shown, int rows) const {
    Picture scrolled = shown;
    ScrollUp(scrolled, rows, wanted_.Columns(), wanted_.Damage().scrolled_in);
    return Changes(scrolled, rows);
  }

  Way Changes(const Picture& from, int scrolled_rows) const {
    return EndingOnCursor(from, scrolled_rows, false);
  }

  // On a cleared screen every blank is in place already.
  Way Repaint(const Picture& shown) const { return EndingOnCursor(shown, 0, true); }

  // Some terminals draw the cursor in the colours of the blank under it, so that blank shows its
  // own: where the rest leaves it otherwise, or may, it is written again after the rest or, where
  // that costs less, before it. Either way the cursor ends on it. A cursor right behind the text
  // just written stands where the next key's echo goes: its blank is not written for colours it
  // may lack, which would double every echo.
  Way EndingOnCursor(const Picture& from, int scrolled_rows, bool clear) const {
    const Position cursor = wanted_.Cursor();
    Way way = Planned(from, scrolled_rows, clear, false);
    const std::optional<ShownCell> shown =
        CellAfter(CursorCellBefore(from, clear), cursor, way.pieces.Runs(), prices_);
    const bool colours_do = shown && (shown->colours_sure || FollowsLastText(way.pieces.Runs()));
    if (!shown || (colours_do && shown->cell == wanted_.CellAt(cursor))) {
      way.pieces.End(cursor);
      return way;
    }
    AddCursorCell(way.pieces);
    way.pieces.End(cursor);
    Way first = Planned(from, scrolled_rows, clear, true);
    first.pieces.End(cursor);
    if (first.pieces.Cost() < way.pieces.Cost()) {
      return first;
    }
    return way;
  }

  // The scroll or the clear, the cell under the cursor first where asked, and the rows.
  Way Planned(const Picture& from, int scrolled_rows, bool clear, bool cursor_cell_first) const {
    Way way{Pieces(prices_, pen_), scrolled_rows, clear};
    if (scrolled_rows > 0) {
      way.pieces.Scroll(scrolled_rows, wanted_.Rows(), wanted_.Damage().scrolled_in);
    }
    if (clear) {
      way.pieces.Clear(wanted_.ClearedAttribute());
    }
    if (cursor_cell_first) {
      AddCursorCell(way.pieces);
    }
    if (clear) {
      AddRepaintRuns(way.pieces);
    } else {
      AddRowChanges(way.pieces, from);
    }
    return way;
  }

  void AddRowChanges(Pieces& pieces, const Picture& from) const {
    for (int row = 1; row <= wanted_.Rows(); ++row) {
      const RowView view = ViewOf(wanted_, from, row, prices_);
      if (from.all_known && view.LooksAsWanted()) {
        continue;  // most updates change a row or two
      }
      pieces.Add(RowPlanner(view, pieces).Take());
    }
  }

  void AddRepaintRuns(Pieces& pieces) const {
    const BlankRow cleared(wanted_.Columns(), wanted_.ClearedAttribute());
    for (int row = 1; row <= wanted_.Rows(); ++row) {
      AddChangedRuns(pieces, ViewOf(wanted_, row, cleared.cells, cleared.known.begin(), prices_), 1,
                     wanted_.Columns());
    }
  }

  bool FollowsLastText(const std::vector<CellRun>& runs) const {
    if (runs.empty() || runs.back().erase) {
      return false;
    }
    const CellRun& last = runs.back();
    const Position cursor = wanted_.Cursor();
    return cursor.row == last.start.row &&
           cursor.column == last.start.column + static_cast<int>(last.cells.size());
  }

  void AddCursorCell(Pieces& pieces) const {
    pieces.StartRun(wanted_.Cursor());
    pieces.Append(wanted_.CellAt(wanted_.Cursor()), true);
  }

  // What the platform shows under the cursor before the runs (empty: not known).
  std::optional<ShownCell> CursorCellBefore(const Picture& from, bool clear) const {
    if (clear) {
      return BlankedCell(Cell{' ', wanted_.ClearedAttribute()}, prices_);
    }
    const std::size_t at = CellIndex(wanted_.Cursor(), wanted_.Columns());
    if (!from.known[at]) {
      return std::nullopt;
    }
    return from.blanked[at] ? BlankedCell(from.cells[at], prices_) : ShownCell{from.cells[at]};
  }

  const ScreenModel& wanted_;
  Pen pen_;
  const UpdatePrices& prices_;
};

}  // namespace

UpdatePlan PlanUpdate(const ScreenModel& wanted, Picture shown, const Pen& pen,
                      const UpdatePrices& prices) {
  const UpdatePlanner planner(wanted, pen, prices);
  Way way = planner.Choose(shown);
  return planner.Finish(std::move(way), std::move(shown));
}

}  // namespace console
