#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// What the terminal says back to the two questions the port asks at the start (the background
// colour, OSC 11, and the primary device attributes, CSI c), found among the keys typed.
enum class TerminalAnswer {
  kDarkBackground,
  kLightBackground,    // its luminance above the middle of the scale
  kUnknownBackground,  // an answer to the colour question in a form not understood
  kDeviceAttributes,   // the answer every terminal gives, and gives after the colour's
};

// An operating system command from the terminal, after its ESC: "]", text, and BEL or ST (ESC \).
struct OscAnswer {
  enum class Kind {
    kComplete,    // `length` bytes up to the terminator's end; `answer` says what it meant
    kIncomplete,  // every byte so far may continue it
    kBroken,      // the byte at `length` cannot continue it
  };
  Kind kind;
  std::size_t length;
  TerminalAnswer answer = TerminalAnswer::kUnknownBackground;
};

// `sequence` starts at the "]".
OscAnswer ParseOscAnswer(std::string_view sequence);

// The shade of a colour as the colour question's answer writes it, "11;rgb:R/G/B" with 1 to 4
// hexadecimal digits a channel.
TerminalAnswer BackgroundOf(std::string_view text);

}  // namespace console
