/*
 * Judges a mirrored screen against the screens the installer should show. Two tables give the menu
 * and the removal text with places and colours, and the tests walk them. The loose tests look at
 * the listed places alone, while the strict ones go through ShowsOnly and want blanks everywhere
 * else. Those that take the bytes seen can serve as a FrameTest during a capture.
 */
#include "expected_screens.hpp"

#include <array>
#include <span>
#include <string>

namespace bench {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

struct ScreenText {
  Position at;
  std::string_view text;
  int colour;
};

const std::array<ScreenText, 6> kMenuRows = {{
    {{23, 8}, "The Quimbrel Manipulation Menu", 5},
    {{22, 9}, "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=", 10},
    {{31, 11}, "(C) Configure", 2},
    {{31, 12}, "(I) Install", 2},
    {{31, 13}, "(U) Uninstall", 2},
    {{31, 14}, "(Q) Quit", 2},
}};
constexpr Position kMenuCursor{1, 15};

// The backtick codes in the fourth row are compared as plain characters, like the rest of the
// text.
const std::array<ScreenText, 6> kRemovalRows = {{
    {{5, 7}, "Sorry this is a registered only feature!  Just kidding!  Actually there", 13},
    {{5, 8}, "isn't an auto de-installation procedure.  To remove this IGM, fire up the", 13},
    {{5, 9}, "3rdparty.dat in your favorite text editor.  Look for the line that has", 13},
    {{5, 10}, "`5T`#h`5e `#Q`5u`#i`5m`#b`5r`#e`5l`#!  Delete this line and the one", 13},
    {{5, 11}, "directly above it, save and exit.", 13},
    {{5, 13}, "Got it?", 13},
}};
constexpr Position kRemovalCursor{1, 14};

// Every row as it must read: the texts at their places in their colours, blanks everywhere else.
bool ShowsOnly(const ScreenMirror& screen, std::span<const ScreenText> texts, Position cursor) {
  std::array<std::string, kRows> rows;
  rows.fill(std::string(kColumns, ' '));
  for (const ScreenText& text : texts) {
    // Positions count from 1 and strings from 0, so {5, 13} lands in rows[12] from index 4. A text
    // must fit into its row: a longer one would stretch the string past 80 columns.
    rows[static_cast<std::size_t>(text.at.row - 1)].replace(
        static_cast<std::size_t>(text.at.column - 1), text.text.size(), text.text);
  }
  for (int row = 1; row <= kRows; ++row) {
    if (screen.Text(Position{1, row}, kColumns) != rows[static_cast<std::size_t>(row - 1)]) {
      return false;
    }
  }
  for (const ScreenText& text : texts) {
    // Checks the colour of a text's first cell only.
    if (screen.Foreground(text.at) != text.colour) return false;
  }
  return screen.Cursor() == cursor;
}

}  // namespace

bool ShowsText(const ScreenMirror& screen, Position at, std::string_view text) {
  return screen.Text(at, static_cast<int>(text.size())) == text;
}

// Searches row by row, so a text that wraps onto the next row is not found.
bool ShowsAnywhere(const ScreenMirror& screen, std::string_view text) {
  for (int row = 1; row <= kRows; ++row) {
    if (screen.Text(Position{1, row}, kColumns).find(text) != std::string::npos) return true;
  }
  return false;
}

bool ShowsMenu(const ScreenMirror& screen) {
  for (const ScreenText& row : kMenuRows) {
    if (!ShowsText(screen, row.at, row.text)) return false;
  }
  return screen.Cursor() == kMenuCursor;
}

bool MenuInColours(const ScreenMirror& screen) {
  for (const ScreenText& row : kMenuRows) {
    if (screen.Foreground(row.at) != row.colour) return false;
  }
  return true;
}

// A menu still standing from before would pass ShowsMenu at the first byte, so the text of the
// last row must also have come through in this capture.
bool MenuFrameDone(const ScreenMirror& screen, std::string_view seen) {
  return seen.find("(Q) Quit") != std::string_view::npos && ShowsMenu(screen);
}

bool ShowsOnlyMenu(const ScreenMirror& screen, std::string_view) {
  return ShowsOnly(screen, kMenuRows, kMenuCursor);
}

bool ShowsOnlyRemovalScreen(const ScreenMirror& screen, std::string_view) {
  return ShowsOnly(screen, kRemovalRows, kRemovalCursor);
}

// The lambda copies the view, not the characters, so the text must outlive the returned test.
FrameTest TextWithCursor(Position at, std::string_view text, Position cursor) {
  return [=](const ScreenMirror& screen, std::string_view) {
    return ShowsText(screen, at, text) && screen.Cursor() == cursor;
  };
}

}  // namespace bench
