#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace runtime {

// "Runtime error NNN at XXXX:YYYY." and CR LF, the line that a run ends with when it stops on a
// failure: NNN is the error number modulo 256 in three decimal digits, XXXX:YYYY the place in
// upper-case hexadecimal. Built in place, with no heap, so that it can report the heap's own
// failure too.
class ReportLine {
 public:
  constexpr ReportLine(int error_number, std::uint16_t segment, std::uint16_t offset) {
    for (std::size_t at = 0; at < kPattern.size(); ++at) {
      bytes_[at] = kPattern[at];
    }
    const auto number = static_cast<unsigned>(error_number) & 0xFFu;
    bytes_[kNumberAt] = static_cast<char>('0' + number / 100);
    bytes_[kNumberAt + 1] = static_cast<char>('0' + number / 10 % 10);
    bytes_[kNumberAt + 2] = static_cast<char>('0' + number % 10);
    PutHex(kSegmentAt, segment);
    PutHex(kOffsetAt, offset);
  }

  constexpr std::string_view Text() const { return {bytes_.data(), bytes_.size()}; }

 private:
  static constexpr std::string_view kPattern = "Runtime error 000 at 0000:0000.\r\n";
  static constexpr std::size_t kNumberAt = 14;
  static constexpr std::size_t kSegmentAt = 21;
  static constexpr std::size_t kOffsetAt = 26;

  constexpr void PutHex(std::size_t at, std::uint16_t value) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    for (std::size_t digit = 0; digit < 4; ++digit) {
      bytes_[at + digit] = kHexDigits[(static_cast<unsigned>(value) >> (12 - 4 * digit)) & 0xFu];
    }
  }

  std::array<char, kPattern.size()> bytes_{};
};

}  // namespace runtime
