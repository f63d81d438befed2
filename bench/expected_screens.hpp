#pragma once

#include <string_view>

#include "frame_capture.hpp"
#include "screen_mirror.hpp"
#include "support/screen_texts.hpp"

namespace bench {

// The screens' words as the tests expect them.
using testing_support::kConfirmQuestion;
using testing_support::kHostPrompt;
using testing_support::kInstalled;
using testing_support::kModulePrompt;
using testing_support::kRefusal;

bool ShowsText(const ScreenMirror& screen, Position at, std::string_view text);
bool ShowsAnywhere(const ScreenMirror& screen, std::string_view text);

// The menu's six rows at their columns and the cursor parked below them; the rest of the screen
// may show anything.
bool ShowsMenu(const ScreenMirror& screen);
bool MenuInColours(const ScreenMirror& screen);

// A frame of the menu drawn anew since the capture began: complete, the cursor parked, and the
// bytes having passed "(Q) Quit".
bool MenuFrameDone(const ScreenMirror& screen, std::string_view seen);

// The menu and nothing else on the whole screen, however few bytes made it so.
bool ShowsOnlyMenu(const ScreenMirror& screen, std::string_view seen);

// The removal instructions and nothing else, the cursor below them.
bool ShowsOnlyRemovalScreen(const ScreenMirror& screen, std::string_view seen);

FrameTest TextWithCursor(Position at, std::string_view text, Position cursor);

}  // namespace bench
