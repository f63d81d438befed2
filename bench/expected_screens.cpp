#include "expected_screens.hpp"

#include <array>
#include <span>
#include <string>

namespace bench {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

using testing_support::ScreenLine;

constexpr Position kMenuCursor{1, testing_support::kMenuCursorRow};
constexpr Position kRemovalCursor{1, testing_support::kRemovalCursorRow};

Position StartOf(const ScreenLine& line) { return Position{line.column, line.row}; }

// Every row as it must read: the texts at their places in their colours, blanks everywhere else.
bool ShowsOnly(const ScreenMirror& screen, std::span<const ScreenLine> texts, Position cursor) {
  std::array<std::string, kRows> rows;
  rows.fill(std::string(kColumns, ' '));
  for (const ScreenLine& text : texts) {
    rows[static_cast<std::size_t>(text.row - 1)].replace(static_cast<std::size_t>(text.column - 1),
                                                         text.text.size(), text.text);
  }
  for (int row = 1; row <= kRows; ++row) {
    if (screen.Text(Position{1, row}, kColumns) != rows[static_cast<std::size_t>(row - 1)]) {
      return false;
    }
  }
  for (const ScreenLine& text : texts) {
    if (screen.Foreground(StartOf(text)) != text.colour.terminal) return false;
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
  for (const ScreenLine& row : testing_support::kMenuScreen) {
    if (!ShowsText(screen, StartOf(row), row.text)) return false;
  }
  return screen.Cursor() == kMenuCursor;
}

bool MenuInColours(const ScreenMirror& screen) {
  for (const ScreenLine& row : testing_support::kMenuScreen) {
    if (screen.Foreground(StartOf(row)) != row.colour.terminal) return false;
  }
  return true;
}

// A menu still standing from before would pass ShowsMenu at the first byte, so the text of the
// last row must also have come through in this capture.
bool MenuFrameDone(const ScreenMirror& screen, std::string_view seen) {
  return seen.find("(Q) Quit") != std::string_view::npos && ShowsMenu(screen);
}

bool ShowsOnlyMenu(const ScreenMirror& screen, std::string_view) {
  return ShowsOnly(screen, testing_support::kMenuScreen, kMenuCursor);
}

bool ShowsOnlyRemovalScreen(const ScreenMirror& screen, std::string_view) {
  return ShowsOnly(screen, testing_support::kRemovalScreen, kRemovalCursor);
}

// The lambda copies the view, not the characters, so the text must outlive the returned test.
FrameTest TextWithCursor(Position at, std::string_view text, Position cursor) {
  return [=](const ScreenMirror& screen, std::string_view) {
    return ShowsText(screen, at, text) && screen.Cursor() == cursor;
  };
}

}  // namespace bench
