// The report line's bytes: the number modulo 256 in three digits, the place in upper-case hex.

#include "runtime/report_line.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace runtime {
namespace {

struct ReportCase {
  int error_number;
  std::uint16_t segment;
  std::uint16_t offset;
  std::string_view line;
};

TEST(ReportLine, SpellsTheNumberAndThePlace) {
  // The row with 256 + 33 checks the wrap: 289 modulo 256 is 33, spelled 033, while 255 is the
  // largest number that stays whole. ABCD and EF09 would expose lower-case digits.
  constexpr ReportCase kCases[] = {
      {2, 0x0000, 0x0020, "Runtime error 002 at 0000:0020.\r\n"},
      {13, 0x0000, 0x0023, "Runtime error 013 at 0000:0023.\r\n"},
      {162, 0x0000, 0x0040, "Runtime error 162 at 0000:0040.\r\n"},
      {8, 0x0001, 0x0000, "Runtime error 008 at 0001:0000.\r\n"},
      {256 + 33, 0x0000, 0x0024, "Runtime error 033 at 0000:0024.\r\n"},
      {255, 0xABCD, 0xEF09, "Runtime error 255 at ABCD:EF09.\r\n"},
  };
  for (const ReportCase& report : kCases) {
    EXPECT_EQ(ReportLine(report.error_number, report.segment, report.offset).Text(), report.line);
  }
  // Evaluated while compiling, so building the line and reading its text must stay usable in
  // constant expressions.
  static_assert(ReportLine(101, 0, 0x30).Text() == "Runtime error 101 at 0000:0030.\r\n");
}

}  // namespace
}  // namespace runtime
