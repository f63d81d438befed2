/*
 * Checks PcKeyOfBiosKey against a table that pairs 16-bit keyboard words with the keys they must
 * become. The low byte gives a character key, but where it is 0, or a marker beside a scan code,
 * the high byte gives an extended key instead. A word of 0 gives no key.
 */
#include "console/dos/bios_key.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace console {
namespace {

struct BiosKeyCase {
  std::uint16_t word;  // scan code high, character low, as the BIOS gives them
  std::optional<PcKey> key;
  const char* what;
};

TEST(BiosKey, WordsOfTheKeyboardServiceBecomePcKeys) {
  // E0h is a marker only beside a scan code: 49E0h gives extended key 49h, 73, just as 4900h does,
  // while 00E0h has scan code 0 and so is character 224.
  const BiosKeyCase cases[] = {
      {0x1E61, PcKey::Char('a'), "a letter"},
      {0x1E41, PcKey::Char('A'), "a capital"},
      {0x2E03, PcKey::Char(3), "Ctrl-C, an ordinary character"},
      {0x2B1C, PcKey::Char(28), "Ctrl-\\, an ordinary character"},
      {0x011B, PcKey::Char(27), "Esc"},
      {0x0E08, PcKey::Char(8), "Backspace"},
      {0x1C0D, PcKey::Char(13), "Enter"},
      {0xE00D, PcKey::Char(13), "keypad Enter"},
      {0x3B00, PcKey::Extended(59), "F1"},
      {0x4900, PcKey::Extended(73), "keypad PgUp"},
      {0x49E0, PcKey::Extended(73), "gray PgUp"},
      {0x48E0, PcKey::Extended(72), "gray Up"},
      {0x9800, PcKey::Extended(152), "Alt with gray Up"},
      {0x1000, PcKey::Extended(16), "Alt+Q"},
      {0x8500, PcKey::Extended(133), "F11, an enhanced key"},
      {0x1AF0, PcKey::Extended(26), "an enhanced key's F0h marker"},
      {0x00E0, PcKey::Char(0xE0), "character 224 typed with Alt on the keypad"},
      {0x0082, PcKey::Char(0x82), "character 130 typed with Alt on the keypad"},
      {0x0000, std::nullopt, "what Ctrl-Break leaves in the buffer"},
  };
  for (const BiosKeyCase& entry : cases) {
    EXPECT_EQ(PcKeyOfBiosKey(entry.word), entry.key) << entry.what;
  }
}

}  // namespace
}  // namespace console
