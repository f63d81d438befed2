/*
 * Compares two sets of terminal modes, either as one yes or no or as separate test expectations.
 */
#pragma once

#include <gtest/gtest.h>
#include <termios.h>

#include <cstddef>
#include <cstring>

namespace testing_support {

// The flags and control characters are compared one by one because a memcmp of the whole struct
// would also compare padding. The separate speed fields are left out.
inline bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Field by field, so that a failure names what was left changed.
inline void ExpectSameModes(const termios& after, const termios& before) {
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  for (std::size_t i = 0; i < NCCS; ++i) {
    EXPECT_EQ(after.c_cc[i], before.c_cc[i]) << "control character " << i;
  }
}

}  // namespace testing_support
