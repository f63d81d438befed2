#pragma once

#include <termios.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "support/pty_session.hpp"

namespace testing_support {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr std::pair<int, int> kMenuCursor{1, 15};

struct MenuLine {
  int row;
  int column;
  int colour;  // the palette index the terminal shows for the console's colour
  std::u32string_view text;
};

// Magenta (5), light green (10) and green (2): wine draws the console's colours with the
// terminal's palette indexes of the same colours.
inline constexpr std::array<MenuLine, 6> kMenu{{
    {8, 23, 5, U"The Quimbrel Manipulation Menu"},
    {9, 22, 10, U"=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-="},
    {11, 31, 2, U"(C) Configure"},
    {12, 31, 2, U"(I) Install"},
    {13, 31, 2, U"(U) Uninstall"},
    {14, 31, 2, U"(Q) Quit"},
}};

// What the row shows when the menu is the whole screen.
inline std::u32string MenuRow(int row) {
  std::u32string expected(kColumns, U' ');
  for (const MenuLine& line : kMenu) {
    if (line.row == row) {
      expected.replace(static_cast<std::size_t>(line.column - 1), line.text.size(), line.text);
    }
  }
  return expected;
}

// Every row of the menu but row 15, where the cursor waits and a report may stand.
inline bool ShowsMenuAbove(const PtySession& session) {
  for (int row = 1; row <= kRows; ++row) {
    if (row != kMenuCursor.second && session.RowText(row) != MenuRow(row)) return false;
  }
  return true;
}

inline bool ShowsMenu(const PtySession& session) {
  return ShowsMenuAbove(session) && session.RowText(kMenuCursor.second) == MenuRow(15) &&
         session.Cursor() == kMenuCursor;
}

// Wine's console takes the terminal out of line mode a moment after it has drawn the first
// screen; a key sent before that would be echoed by the terminal itself.
inline bool TakesKeysRaw(const PtySession& session) {
  return (session.TerminalModes().c_lflag & (ECHO | ICANON)) == 0;
}

inline bool WaitsAtMenu(const PtySession& session) {
  return ShowsMenu(session) && TakesKeysRaw(session);
}

inline bool Shows(const PtySession& session, std::u32string_view text) {
  for (int row = 1; row <= kRows; ++row) {
    if (session.RowText(row).find(text) != std::u32string::npos) return true;
  }
  return false;
}

inline std::u32string Widen(std::string_view ascii) {
  return std::u32string(ascii.begin(), ascii.end());
}

// The row as far as `text` reaches, then blanks to its end.
inline std::u32string RowStartingWith(std::u32string_view text) {
  std::u32string row(text);
  row.resize(kColumns, U' ');
  return row;
}

}  // namespace testing_support
