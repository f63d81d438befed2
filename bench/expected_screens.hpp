#pragma once

#include <string_view>

#include "frame_capture.hpp"
#include "screen_mirror.hpp"

namespace bench {

inline constexpr std::string_view kHostPrompt =
    "Enter the directory that your VURN game resides in (don't include the '\\')";
inline constexpr std::string_view kModulePrompt =
    "Enter the directory that The Quimbrel resides in (don't include the '\\')";
inline constexpr std::string_view kConfirmQuestion = "Are both of these correct?";
inline constexpr std::string_view kInstalled = "INSTALLED";
inline constexpr std::string_view kRefusal = "Configure the damn thing first!";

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
