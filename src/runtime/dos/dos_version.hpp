#pragma once

#include <cstdint>

namespace dos {

// DOS's version as its service 30h gives it: the major number in AL, the minor in AH (30 for
// 3.30); DOS 1 leaves AL 0.
struct DosVersion {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
};

constexpr DosVersion VersionOf(std::uint16_t ax) {
  return DosVersion{static_cast<std::uint8_t>(ax & 0xFFu), static_cast<std::uint8_t>(ax >> 8)};
}

// DOS 3.3 is the first with the commit of a file's writes (service 68h), which every step of the
// append needs.
inline constexpr DosVersion kOldestDos{3, 30};

constexpr bool IsSupported(DosVersion version) {
  return version.major > kOldestDos.major ||
         (version.major == kOldestDos.major && version.minor >= kOldestDos.minor);
}

}  // namespace dos
