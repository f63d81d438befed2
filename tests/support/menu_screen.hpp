#pragma once

#include <string_view>

#include "support/pty_session.hpp"
#include "support/screen_texts.hpp"

namespace testing_support {

// The colour of the menu's choices as the terminal shows it, in which the program goes on writing
// below them.
inline constexpr int kMenuChoiceColour = kMenuChoices.terminal;

// The main menu alone on the screen: every row of text, every cell of the menu's lines in its
// colour on the terminal's default background and not blinking, blanks elsewhere, and the cursor
// at the start of row 15.
bool ShowsMenu(const PtySession& session);

// The same, drawn on black, as on a terminal whose own background is light.
bool ShowsMenuOnBlack(const PtySession& session);

// Every cell of the screen has the black background.
bool ShowsAllOnBlack(const PtySession& session);

// The menu with one line written at its cursor and ended by a line end (the break's caret and C,
// a report): the menu as above, that line on row 15, and the cursor at the start of row 16.
bool ShowsMenuAbove(const PtySession& session, std::u32string_view line_below);

// The menu with a failure's report line at its cursor and the line that says in words what went
// wrong below it, each wrapped at the screen's width: the menu as above, the report on row 15,
// the words from row 16 on, and the cursor at the start of the row after them.
bool ShowsMenuAboveReport(const PtySession& session, std::u32string_view report,
                          std::u32string_view words);

// The checks of ShowsMenu as test expectations, each naming the row that differs.
void ExpectMenuShown(const PtySession& session);

}  // namespace testing_support
