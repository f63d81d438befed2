#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "e2e/dos/glyph_atlas.hpp"

namespace testing_support {

// One text on a DOS screen: where it starts, its foreground colour, what it reads.
struct ShownText {
  int row;
  int column;
  int colour;
  std::string text;
};

// A whole text screen of 80 by 25 cells: the texts, blanks everywhere else, every cell on one
// background, and the cursor.
struct ExpectedScreen {
  std::vector<ShownText> texts;
  int background = 0;
  int cursor_column = 1;
  int cursor_row = 1;
};

// What differs between the screen and the expected one, a line each, the first few only; empty
// when they agree. Characters that a capture cannot tell apart count as equal.
std::string ScreenMismatch(const DosScreen& screen, const ExpectedScreen& expected,
                           const GlyphAtlas& atlas);

// What differs between the text page `video`, a character and an attribute byte for each cell as
// video memory holds them, and the expected screen, whose texts are in their colours and every
// other cell a blank in `blank_colour`, all on its background: the cells as the console's model
// holds them. Empty when they agree.
std::string VideoMemoryMismatch(std::string_view video, const ExpectedScreen& expected,
                                int blank_colour);

// The main menu on `background`, its colours as `shown` maps them for the display, with
// `line_below` written at its cursor and ended by a line end when not empty.
ExpectedScreen MenuScreen(int background, int (*shown)(int colour), std::string_view line_below);

}  // namespace testing_support
