#pragma once

#include <windows.h>

#include "console/screen_model.hpp"

namespace console {

// The console attribute of `attribute` over the attribute found at start: its foreground, or the
// start's where it has none, on the start's background. The console knows no blink; its bit 7
// is a bright background, which would change the background that stays the start's for the
// whole run, so blink is not shown.
WORD ConsoleAttributeOf(const Attribute& attribute, WORD start_attribute);

// A cell as the console's cell calls take it: the code page 437 glyph in UTF-16, byte 0 a blank.
CHAR_INFO CharInfoOf(const Cell& cell, WORD start_attribute);

}  // namespace console
