#pragma once

#include <cstdint>
#include <string_view>

namespace dos {

inline constexpr std::uint16_t kStandardOutput = 1;
inline constexpr std::uint16_t kStandardError = 2;

// Writes all of `text` to the DOS handle `handle`, through DOS, so that a redirection takes it; a
// write refused, or of which DOS takes nothing, loses the rest.
void WriteHandle(std::uint16_t handle, std::string_view text);

}  // namespace dos
