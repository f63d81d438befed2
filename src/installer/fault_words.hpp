#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "installer/stop_place.hpp"

namespace installer {

inline constexpr int kAnyOtherError = -1;

// What the line after a failure's report line says for a run of error numbers: what went wrong,
// and what to do. In `what`, "{list}" stands for the list as the program used it (its name in the
// game's directory), "{target}" for the game's directory where the failure was met changing to
// it and for the list elsewhere, "{dir}" for the game's directory, "{drive}" for the drive its
// answer names (or the current drive), "{number}" for the error number and "{code}" for a device
// error's own code (the number less 150).
struct FaultWords {
  int first;  // kAnyOtherError: every number that no other row covers
  int last;
  std::optional<StopPlace> place;  // empty: wherever it was met
  std::string_view what;
  std::string_view remedy;
};

// A platform's words for its failures; each platform's table is in its own folder.
struct PlatformFaultWords {
  std::string_view program;          // the program's name, which the line begins with
  std::string_view line_end;         // as the platform's text ends its lines
  bool names_in_utf8;                // the system names files in UTF-8, not in the PC code page
  std::span<const FaultWords> rows;  // the first that matches counts
};

const PlatformFaultWords& FaultWordsOfPlatform();

}  // namespace installer
