#pragma once

namespace testing_support {

// A colour as the screens name it, by the PC's palette number, and the palette index a terminal
// shows it as, in the terminal's own order (1 red, 4 blue, 11 bright yellow): the installer sends
// PC colour n as the terminal's SGR colour whose index this is.
struct PcColour {
  int pc;
  int terminal;
};

inline constexpr PcColour kBlack{0, 0};
inline constexpr PcColour kBlue{1, 4};
inline constexpr PcColour kGreen{2, 2};
inline constexpr PcColour kMagenta{5, 5};
inline constexpr PcColour kLightGrey{7, 7};
inline constexpr PcColour kLightGreen{10, 10};
inline constexpr PcColour kLightMagenta{13, 13};
inline constexpr PcColour kYellow{14, 11};
inline constexpr PcColour kWhite{15, 15};

}  // namespace testing_support
