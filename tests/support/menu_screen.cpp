/*
 * Compares the emulated screen with the menu table: first the text of whole rows, so that stray
 * characters count as differences, then the colours of the menu's own cells, then the cursor. The
 * Shows functions are plain predicates, fit for polling while the screen is still being drawn.
 * ExpectMenuShown makes the same comparisons as test expectations.
 */
#include "support/menu_screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <span>
#include <string>
#include <utility>

#include "support/screen_steps.hpp"

namespace testing_support {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kDefaultColour = -1;
constexpr int kCursorRow = kMenuCursorRow;

// What the row shows: the menu's lines, `below` from the start of the cursor's row on, as the
// terminal wraps it at the screen's width, blanks everywhere else.
std::u32string ExpectedRow(int row, std::u32string_view below) {
  std::u32string expected(kColumns, U' ');
  for (const ScreenLine& line : kMenuScreen) {
    if (line.row == row) {
      expected.replace(static_cast<std::size_t>(line.column - 1), line.text.size(),
                       Widen(line.text));
    }
  }
  // Above the cursor's row the difference is negative and wraps to a huge value, so the row test
  // below has to stay. One row under the cursor's, `from` is 80 and the row shows the second 80
  // characters.
  const auto from = static_cast<std::size_t>(row - kCursorRow) * kColumns;
  if (row >= kCursorRow && from < below.size()) {
    const std::u32string_view part = below.substr(from, kColumns);
    expected.replace(0, part.size(), part);
  }
  return expected;
}

// The rows that `lines`, each ended by a line end, take from the cursor's row on.
int RowsTaken(std::span<const std::u32string_view> lines) {
  int rows = 0;
  for (const std::u32string_view line : lines) {
    // Rounds up to whole rows: 80 characters take 1 row and 81 take 2. An empty line still takes
    // 1, because its line end moves the cursor down.
    rows += std::max<int>(1, static_cast<int>((line.size() + kColumns - 1) / kColumns));
  }
  return rows;
}

// The columns of the line whose cells are not in its colour on `background`, with what they show
// instead; empty when every cell is right.
std::string MiscolouredColumns(const PtySession& session, const ScreenLine& line,
                               int background = kDefaultColour) {
  std::string columns;
  const int end = line.column + static_cast<int>(line.text.size());
  for (int column = line.column; column < end; ++column) {
    const ScreenCell cell = session.Cell(column, line.row);
    if (cell.foreground != line.colour.terminal || cell.background != background || cell.blink) {
      // An entry such as " 5:7/-1b" means that column 5 shows foreground 7 on the default
      // background and blinks.
      columns += " " + std::to_string(column) + ":" + std::to_string(cell.foreground) + "/" +
                 std::to_string(cell.background) + (cell.blink ? "b" : "");
    }
  }
  return columns;
}

bool ShowsMenuWith(const PtySession& session, std::u32string_view line_below,
                   std::pair<int, int> cursor, int background = kDefaultColour) {
  for (int row = 1; row <= kRows; ++row) {
    if (session.RowText(row) != ExpectedRow(row, line_below)) return false;
  }
  // Colours are compared for the menu's lines alone; text written below them is checked for its
  // characters, not its colour.
  for (const ScreenLine& line : kMenuScreen) {
    if (!MiscolouredColumns(session, line, background).empty()) return false;
  }
  return session.Cursor() == cursor;
}

}  // namespace

bool ShowsMenu(const PtySession& session) { return ShowsMenuWith(session, U"", {1, kCursorRow}); }

bool ShowsMenuOnBlack(const PtySession& session) {
  // Palette index 0 differs from the default background's -1, so a cell left on the terminal's own
  // background fails even where that looks black.
  return ShowsMenuWith(session, U"", {1, kCursorRow}, kBlack.terminal);
}

bool ShowsAllOnBlack(const PtySession& session) {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (session.Cell(column, row).background != kBlack.terminal) return false;
    }
  }
  return true;
}

bool ShowsMenuAbove(const PtySession& session, std::u32string_view line_below) {
  // The cursor is expected one row down whatever the length, so `line_below` has to fit in 80
  // columns.
  return ShowsMenuWith(session, line_below, {1, kCursorRow + 1});
}

bool ShowsMenuAboveReport(const PtySession& session, std::u32string_view report,
                          std::u32string_view words) {
  const std::u32string_view lines[] = {report, words};
  std::u32string below(report);
  // Pads the report to whole rows so that the words begin at the start of a row: a report of 100
  // characters grows to 160, and the words start two rows below the cursor's row.
  below.resize((below.size() + kColumns - 1) / kColumns * kColumns, U' ');
  below += words;
  return ShowsMenuWith(session, below, {1, kCursorRow + RowsTaken(lines)});
}

void ExpectMenuShown(const PtySession& session) {
  // Goes on after a mismatch, so one run reports the differing rows together.
  for (int row = 1; row <= kRows; ++row) {
    EXPECT_EQ(session.RowText(row), ExpectedRow(row, U"")) << "row " << row;
  }
  for (const ScreenLine& line : kMenuScreen) {
    EXPECT_EQ(MiscolouredColumns(session, line), "") << "row " << line.row;
  }
  EXPECT_EQ(session.Cursor(), std::pair(1, kCursorRow));
}

}  // namespace testing_support
