#pragma once

#include <cstdint>
#include <string_view>

namespace dos {

inline constexpr std::uint16_t kStandardOutput = 1;
inline constexpr std::uint16_t kStandardError = 2;

// Writes all of `bytes` to the DOS handle `handle` where it stands, as many calls as it takes:
// 0, DOS's number for the failure (a device's own, as CallDos gives it), or kDosDiskFull when DOS
// takes nothing of a write, which is how it reports a full disk.
[[nodiscard]] int WriteAll(std::uint16_t handle, std::string_view bytes);

}  // namespace dos
