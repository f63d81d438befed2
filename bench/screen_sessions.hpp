#pragma once

#include <string>
#include <string_view>

#include "support/far_end.hpp"

namespace bench {

// One start of the installer through the keys that change little or nothing on the screen: an
// extended key at the menu, I before any C (refused), U and a key at the removal screen, y, q.
struct ScreensRun {
  double first_frame_bytes = 0;     // from the start to the first menu frame
  double extended_key_bytes = 0;    // F1 at the menu
  double refusal_return_bytes = 0;  // from the refusal to the menu, once its pause is over
  double removal_bytes = 0;         // U: from the menu to the removal screen
  double removal_key_bytes = 0;     // x at the removal screen
  double removal_return_bytes = 0;  // y: from the removal screen to the menu
  std::string refusal_return;       // the bytes on the wire
};

// One main event as an operator goes through it: start, C, both answers typed key by key, Y, I,
// "INSTALLED" and its pause, Q.
struct MainEventRun {
  double total_bytes = 0;             // everything the installer sent from start to end
  double installed_return_bytes = 0;  // from "INSTALLED" to the menu, once its pause is over
  std::string installed_return;       // the bytes on the wire
};

// The main event's answer for the game's directory: a directory of this name in the directory
// the installer starts in, holding the list.
inline constexpr std::string_view kMainEventGame = "vurn";

// Each on a terminal that answers as `far_end` does.
ScreensRun RunScreensSession(const std::string& installer, const std::string& directory,
                             const testing_support::FarEnd& far_end);

// The installer starts in `directory`; the list is `list_path` in its directory `kMainEventGame`.
MainEventRun RunMainEventSession(const std::string& installer, const std::string& directory,
                                 const std::string& list_path,
                                 const testing_support::FarEnd& far_end);

}  // namespace bench
