#pragma once

#include <cstdint>

namespace installer {

// The screens' text colours, by their numbers in the PC's 16-colour palette, which is what
// Console::SetForeground takes.
inline constexpr std::uint8_t kGreen = 2;
inline constexpr std::uint8_t kMagenta = 5;
inline constexpr std::uint8_t kLightGreen = 10;
inline constexpr std::uint8_t kLightMagenta = 13;
inline constexpr std::uint8_t kYellow = 14;

}  // namespace installer
