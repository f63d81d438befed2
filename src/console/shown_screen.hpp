#pragma once

#include <optional>
#include <vector>

#include "console/platform_port.hpp"
#include "console/screen_model.hpp"

namespace console {

// The screen as the platform last showed it, and the update that turns it into the screen the
// console wants: only the cells that differ, or a clear and the cells that are not blank,
// whichever costs less to send. Until the platform's screen is known (at the start), only cells
// the console wrote are sent, so what other programs left elsewhere stays; after Forget the whole
// screen is drawn on a cleared one.
class ShownScreen {
 public:
  ShownScreen(int columns, int rows);

  // What the wanted screen went through since the last update that its cells alone cannot tell.
  void NoteWritten(Position first, int count);  // `count` cells of one row, from `first` on
  void NoteScrolled();
  void NoteCleared();
  void NoteBell() { ++bells_; }

  // The platform's screen may show anything now, as after another program drew on it.
  void Forget();

  // The update that makes the shown screen `wanted`, taken as shown from here on; none when it
  // would change nothing.
  std::optional<ScreenUpdate> UpdateTo(const ScreenModel& wanted);

  // Whether an update has placed the cursor: until then the platform's screen is untouched.
  bool ShownAnything() const { return cursor_.has_value(); }

 private:
  std::size_t IndexOf(Position at) const;
  bool NeedsSending(const ScreenModel& wanted, Position at) const;
  bool MayRewrite(const ScreenModel& wanted, Position at) const;
  bool RowLooksSame(const ScreenModel& wanted, int row) const;
  std::vector<CellRun> ChangedRuns(const ScreenModel& wanted) const;
  std::vector<CellRun> VisibleRuns(const ScreenModel& wanted) const;
  void ScrollShown(int rows);
  void TakeAsShown(const ScreenUpdate& update);
  void ForgetNotes();

  int columns_;
  int rows_;
  std::vector<Cell> cells_;
  std::vector<bool> known_;    // the platform shows `cells_` there
  std::vector<bool> written_;  // written since the last update, where not known
  bool all_known_ = false;
  bool repaint_ = false;  // the next update draws everything on a cleared screen
  std::optional<Position> cursor_;
  int bells_ = 0;
  int scrolls_ = 0;
  bool cleared_ = false;
};

}  // namespace console
