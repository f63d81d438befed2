/*
 * Compares an expected 80 by 25 text screen with what was seen, either read from a capture or
 * dumped from video memory, and builds the expected menu. Both comparisons lay the expected texts
 * out row by row, gather notes up to a shared limit and join them, so an empty result means
 * agreement. The capture comparison allows for glyphs that look alike and ignores the foreground
 * of blanks; the video memory one is exact in every byte and does not look at the cursor.
 */
#include "e2e/dos/dos_screens.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "support/screen_texts.hpp"

namespace testing_support {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr std::size_t kMostMismatches = 6;

// Starts from 80 blanks and lays each text of the row over them, so a later text wins where two
// overlap. Columns count from 1: a text at column 23 goes in from index 22. A text has to end by
// column 80, or the row grows longer than the screen.
std::string ExpectedRow(const ExpectedScreen& expected, int row) {
  std::string text(kColumns, ' ');
  for (const ShownText& shown : expected.texts) {
    if (shown.row == row) {
      text.replace(static_cast<std::size_t>(shown.column - 1), shown.text.size(), shown.text);
    }
  }
  return text;
}

// Printable for a report: unreadable cells as '?', other bytes below 32 as their code.
std::string Printable(std::string_view text) {
  std::string printable;
  for (const char character : text) {
    const auto code = static_cast<unsigned char>(character);
    if (code == 0) {
      printable += '?';
    } else if (code < ' ' || code >= 127) {
      printable += "<" + std::to_string(code) + ">";
    } else {
      printable += character;
    }
  }
  return printable;
}

// Notes past the sixth are dropped, so the order of the checks decides what a report shows: after
// six differing rows, colours and cursor go unmentioned, but the result is still not empty.
void Note(std::vector<std::string>& notes, std::string note) {
  if (notes.size() < kMostMismatches) notes.push_back(std::move(note));
}

void CompareTexts(const DosScreen& screen, const ExpectedScreen& expected, const GlyphAtlas& atlas,
                  std::vector<std::string>& notes) {
  for (int row = 1; row <= kRows; ++row) {
    const std::string seen = screen.RowText(row);
    const std::string wanted = ExpectedRow(expected, row);
    // Both sides go through the atlas, so characters it cannot tell apart compare equal; the note
    // below quotes the rows as they were before that.
    if (atlas.Alike(seen) != atlas.Alike(wanted)) {
      Note(notes, "row " + std::to_string(row) + " reads \"" + Printable(seen) + "\", not \"" +
                      Printable(wanted) + "\"");
    }
  }
}

void CompareColours(const DosScreen& screen, const ExpectedScreen& expected,
                    std::vector<std::string>& notes) {
  for (const ShownText& shown : expected.texts) {
    for (std::size_t at = 0; at < shown.text.size(); ++at) {
      const int column = shown.column + static_cast<int>(at);
      const DosCell cell = screen.Cell(column, shown.row);
      // A blank draws no foreground pixels, so a capture cannot show its colour; its background is
      // still checked in the loop over all cells below.
      if (shown.text[at] != ' ' && cell.foreground != shown.colour) {
        Note(notes, "cell (" + std::to_string(column) + ", " + std::to_string(shown.row) +
                        ") has foreground " + std::to_string(cell.foreground) + ", not " +
                        std::to_string(shown.colour));
      }
    }
  }
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const int background = screen.Cell(column, row).background;
      if (background != expected.background) {
        Note(notes, "cell (" + std::to_string(column) + ", " + std::to_string(row) +
                        ") has background " + std::to_string(background) + ", not " +
                        std::to_string(expected.background));
      }
    }
  }
}

}  // namespace

std::string ScreenMismatch(const DosScreen& screen, const ExpectedScreen& expected,
                           const GlyphAtlas& atlas) {
  // Checked first because the comparisons below walk a fixed 80 by 25 cells and would ask a
  // smaller screen for cells it does not have.
  if (screen.columns != kColumns || screen.rows != kRows) {
    return "the screen has " + std::to_string(screen.columns) + " columns and " +
           std::to_string(screen.rows) + " rows, not 80 and 25";
  }
  std::vector<std::string> notes;
  CompareTexts(screen, expected, atlas, notes);
  CompareColours(screen, expected, notes);
  if (screen.cursor_column != expected.cursor_column || screen.cursor_row != expected.cursor_row) {
    Note(notes, "the cursor is at (" + std::to_string(screen.cursor_column) + ", " +
                    std::to_string(screen.cursor_row) + "), not (" +
                    std::to_string(expected.cursor_column) + ", " +
                    std::to_string(expected.cursor_row) + ")");
  }
  std::string mismatch;
  for (const std::string& note : notes) mismatch += note + "\n";
  return mismatch;
}

std::string VideoMemoryMismatch(std::string_view video, const ExpectedScreen& expected,
                                int blank_colour) {
  if (video.size() != std::size_t{2} * kColumns * kRows) {
    return "video memory holds " + std::to_string(video.size()) + " bytes, not " +
           std::to_string(2 * kColumns * kRows);
  }
  std::vector<std::string> notes;
  for (int row = 1; row <= kRows; ++row) {
    const std::string wanted = ExpectedRow(expected, row);
    std::vector<int> colours(kColumns, blank_colour);
    for (const ShownText& shown : expected.texts) {
      if (shown.row != row) continue;
      // Filled in the same order as ExpectedRow lays the texts, so an overlapped cell takes
      // character and colour from the same text. Blanks inside a text get the text's colour, not
      // blank_colour.
      std::fill_n(colours.begin() + (shown.column - 1), shown.text.size(), shown.colour);
    }
    for (std::size_t index = 0; index < wanted.size(); ++index) {
      // Two bytes a cell, row after row: row 2, column 1 starts at byte 160, its attribute at 161.
      const std::size_t cell = 2 * (static_cast<std::size_t>(row - 1) * kColumns + index);
      const int character = static_cast<unsigned char>(video[cell]);
      const int attribute = static_cast<unsigned char>(video[cell + 1]);
      // The background sits in the high four bits, the foreground in the low four: light grey 7 on
      // blue 1 is 0x17.
      const int wanted_attribute = expected.background << 4 | colours[index];
      const int wanted_character = static_cast<unsigned char>(wanted[index]);
      if (character != wanted_character || attribute != wanted_attribute) {
        char found[64];
        std::snprintf(found, sizeof found, ") holds %02X in %02X, not %02X in %02X", character,
                      attribute, wanted_character, wanted_attribute);
        Note(notes, "cell (" + std::to_string(index + 1) + ", " + std::to_string(row) + found);
      }
    }
  }
  std::string mismatch;
  for (const std::string& note : notes) mismatch += note + "\n";
  return mismatch;
}

ExpectedScreen MenuScreen(int background, int (*shown)(int colour), std::string_view line_below) {
  ExpectedScreen menu;
  for (const ScreenLine& line : kMenuScreen) {
    menu.texts.push_back({line.row, line.column, shown(line.colour.pc), std::string(line.text)});
  }
  menu.background = background;
  menu.cursor_row = kMenuCursorRow;
  // The line end after the extra line puts the cursor at the start of the next row; its column
  // keeps the default of 1.
  if (!line_below.empty()) {
    menu.texts.push_back({kMenuCursorRow, 1, shown(kMenuChoices.pc), std::string(line_below)});
    menu.cursor_row = kMenuCursorRow + 1;
  }
  return menu;
}

}  // namespace testing_support
