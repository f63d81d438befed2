#include "support/menu_screen.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

#include "support/screen_steps.hpp"

namespace testing_support {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kDefaultColour = -1;
constexpr int kCursorRow = kMenuCursorRow;

// What the row shows: the menu's lines, `line_below` at the start of the cursor's row, blanks
// everywhere else.
std::u32string ExpectedRow(int row, std::u32string_view line_below) {
  std::u32string expected(kColumns, U' ');
  for (const ScreenLine& line : kMenuScreen) {
    if (line.row == row) {
      expected.replace(static_cast<std::size_t>(line.column - 1), line.text.size(),
                       Widen(line.text));
    }
  }
  if (row == kCursorRow) expected.replace(0, line_below.size(), line_below);
  return expected;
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
  for (const ScreenLine& line : kMenuScreen) {
    if (!MiscolouredColumns(session, line, background).empty()) return false;
  }
  return session.Cursor() == cursor;
}

}  // namespace

bool ShowsMenu(const PtySession& session) { return ShowsMenuWith(session, U"", {1, kCursorRow}); }

bool ShowsMenuOnBlack(const PtySession& session) {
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
  return ShowsMenuWith(session, line_below, {1, kCursorRow + 1});
}

void ExpectMenuShown(const PtySession& session) {
  for (int row = 1; row <= kRows; ++row) {
    EXPECT_EQ(session.RowText(row), ExpectedRow(row, U"")) << "row " << row;
  }
  for (const ScreenLine& line : kMenuScreen) {
    EXPECT_EQ(MiscolouredColumns(session, line), "") << "row " << line.row;
  }
  EXPECT_EQ(session.Cursor(), std::pair(1, kCursorRow));
}

}  // namespace testing_support
