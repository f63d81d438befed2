#include "runtime/dos/dos_version.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace dos {
namespace {

struct VersionCase {
  std::uint16_t ax;  // as DOS's service 30h leaves it: AL the major number, AH the minor
  bool supported;
};

// DOS 3.3 is the oldest with the commit of a file's writes; SETVER's and later versions pass.
TEST(DosVersion, FromDos33On) {
  const VersionCase cases[] = {
      {0x0000, false},  // DOS 1 answers AL 0
      {0x0B02, false},  // 2.11
      {0x0003, false},  // 3.0
      {0x1403, false},  // 3.20
      {0x1D03, false},  // 3.29
      {0x1E03, true},   // 3.30
      {0x1F03, true},   // 3.31
      {0x0004, true},   // 4.0
      {0x0005, true},   // 5.0, what DOSBox and FreeDOS answer
      {0x0A07, true},   // 7.10
  };
  for (const VersionCase& version : cases) {
    EXPECT_EQ(IsSupported(VersionOf(version.ax)), version.supported)
        << std::hex << "AX " << version.ax;
  }
}

TEST(DosVersion, MajorInAlMinorInAh) {
  const DosVersion version = VersionOf(0x1E03);
  EXPECT_EQ(version.major, 3);
  EXPECT_EQ(version.minor, 30);
}

}  // namespace
}  // namespace dos
