#include "console/key_decoder.hpp"

namespace console {
namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kDelete = 0x7F;

// Plain bytes: characters and control characters are their own codes; Backspace sends 127 on
// most terminals where the PC gave 8; byte 0 is Ctrl-2, which the PC gave as 0 then 3.
PcKey KeyOfByte(std::uint8_t byte) {
  if (byte == 0) {
    return PcKey::Extended(3);
  }
  if (byte == kDelete) {
    return PcKey::Char(8);
  }
  return PcKey::Char(byte);
}

}  // namespace

DecodeResult DecodeKeys(std::string_view input, bool settle) {
  DecodeResult result;
  for (const char c : input) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte == kEscape && result.consumed + 1 == input.size() && !settle) {
      break;
    }
    if (byte < 0x80) {
      result.keys.push_back(KeyOfByte(byte));
    }
    ++result.consumed;
  }
  return result;
}

}  // namespace console
