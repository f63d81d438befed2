// The compiler's helpers for 64-bit division, which a 386 has no instruction for: a 32-bit
// division where both fit, else one quotient bit at a time.

#include <cstdint>

namespace {

std::uint64_t DivideUnsigned(std::uint64_t dividend, std::uint64_t divisor,
                             std::uint64_t* remainder) {
  if ((dividend >> 32) == 0 && (divisor >> 32) == 0) {
    const auto a = static_cast<std::uint32_t>(dividend);
    const auto b = static_cast<std::uint32_t>(divisor);
    if (remainder != nullptr) *remainder = a % b;
    return a / b;
  }
  std::uint64_t quotient = 0;
  std::uint64_t rest = 0;
  for (int bit = 63; bit >= 0; --bit) {
    rest = (rest << 1) | ((dividend >> bit) & 1u);
    if (rest >= divisor) {
      rest -= divisor;
      quotient |= std::uint64_t{1} << bit;
    }
  }
  if (remainder != nullptr) *remainder = rest;
  return quotient;
}

std::uint64_t Magnitude(std::int64_t value) {
  return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

// The quotient is negative when the signs differ, the remainder takes the dividend's sign.
std::int64_t WithSign(std::uint64_t magnitude, bool negative) {
  return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
}

}  // namespace

extern "C" {

std::uint64_t __udivdi3(std::uint64_t a, std::uint64_t b) { return DivideUnsigned(a, b, nullptr); }

std::uint64_t __umoddi3(std::uint64_t a, std::uint64_t b) {
  std::uint64_t rest = 0;
  DivideUnsigned(a, b, &rest);
  return rest;
}

std::int64_t __divdi3(std::int64_t a, std::int64_t b) {
  return WithSign(DivideUnsigned(Magnitude(a), Magnitude(b), nullptr), (a < 0) != (b < 0));
}

std::int64_t __moddi3(std::int64_t a, std::int64_t b) {
  std::uint64_t rest = 0;
  DivideUnsigned(Magnitude(a), Magnitude(b), &rest);
  return WithSign(rest, a < 0);
}

}  // extern "C"
