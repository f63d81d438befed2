/*
 * Splits the word into scan code and character, then lets the character decide which half names
 * the key.
 */
#include "console/dos/bios_key.hpp"

namespace console {
namespace {

constexpr std::uint8_t kGrayKeyMarker = 0xE0;
constexpr std::uint8_t kEnhancedKeyMarker = 0xF0;

}  // namespace

std::optional<PcKey> PcKeyOfBiosKey(std::uint16_t word) {
  const auto scan = static_cast<std::uint8_t>(word >> 8);
  const auto character = static_cast<std::uint8_t>(word & 0xFFu);
  if (word == 0) return std::nullopt;
  // 48E0h gives the extended code 48h, while 00E0h stays the character E0h.
  const bool marked = character == kGrayKeyMarker || character == kEnhancedKeyMarker;
  if (character == 0 || (marked && scan != 0)) return PcKey::Extended(scan);
  return PcKey::Char(character);
}

}  // namespace console
