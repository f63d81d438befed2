#pragma once

#include <array>
#include <string_view>

#include "support/palette.hpp"

namespace testing_support {

// What the installer's screens show, for every test and the benchmark: the one expectation of each
// screen's words, places and colours.

// A text that a screen shows, from its first cell on, in its colour.
struct ScreenLine {
  int row;
  int column;
  PcColour colour;
  std::string_view text;
};

inline constexpr std::array<ScreenLine, 6> kMenuScreen{{
    {8, 23, kMagenta, "The Quimbrel Manipulation Menu"},
    {9, 22, kLightGreen, "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-="},
    {11, 31, kGreen, "(C) Configure"},
    {12, 31, kGreen, "(I) Install"},
    {13, 31, kGreen, "(U) Uninstall"},
    {14, 31, kGreen, "(Q) Quit"},
}};
// The menu leaves the cursor at the start of this row, in its choices' colour.
inline constexpr int kMenuCursorRow = 15;
inline constexpr PcColour kMenuChoices = kGreen;

inline constexpr std::array<ScreenLine, 6> kRemovalScreen{{
    {7, 5, kLightMagenta,
     "Sorry this is a registered only feature!  Just kidding!  Actually there"},
    {8, 5, kLightMagenta,
     "isn't an auto de-installation procedure.  To remove this IGM, fire up the"},
    {9, 5, kLightMagenta, "3rdparty.dat in your favorite text editor.  Look for the line that has"},
    {10, 5, kLightMagenta, "`5T`#h`5e `#Q`5u`#i`5m`#b`5r`#e`5l`#!  Delete this line and the one"},
    {11, 5, kLightMagenta, "directly above it, save and exit."},
    {13, 5, kLightMagenta, "Got it?"},
}};
inline constexpr int kRemovalCursorRow = 14;

// The configuration screen, all in yellow: the game's prompt on row 8 and its answer on row 9, the
// module's on rows 10 and 11; then the answers shown back on rows 8 and 10, the question on 12.
inline constexpr PcColour kConfigureColour = kYellow;
inline constexpr std::string_view kHostPrompt =
    "Enter the directory that your VURN game resides in (don't include the '\\')";
inline constexpr std::string_view kModulePrompt =
    "Enter the directory that The Quimbrel resides in (don't include the '\\')";
inline constexpr std::string_view kConfirmQuestion = "Are both of these correct?";

// The installation's messages under the menu, on row 16, in yellow.
inline constexpr std::string_view kRefusal = "Configure the damn thing first!";
inline constexpr int kRefusalColumn = 23;
inline constexpr std::string_view kInstalled = "INSTALLED";
inline constexpr int kInstalledColumn = 33;

}  // namespace testing_support
