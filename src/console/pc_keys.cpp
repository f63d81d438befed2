#include "console/pc_keys.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "console/control_bytes.hpp"

namespace console {
namespace {

// What the key gives plain and with each modifier; an empty entry is a combination the PC has
// no code for.
struct KeyCodes {
  PcKey plain;
  std::optional<PcKey> shift;
  std::optional<PcKey> ctrl;
  std::optional<PcKey> alt;
};

constexpr KeyCodes FunctionKey(std::uint8_t plain, std::uint8_t shift, std::uint8_t ctrl,
                               std::uint8_t alt) {
  return {PcKey::Extended(plain), PcKey::Extended(shift), PcKey::Extended(ctrl),
          PcKey::Extended(alt)};
}

// Shift does nothing to the gray cursor and editing keys.
constexpr KeyCodes GrayKey(std::uint8_t plain, std::uint8_t ctrl, std::uint8_t alt) {
  return FunctionKey(plain, plain, ctrl, alt);
}

// In the order of Key. F11, F12, Ctrl and Alt with the gray keys, and the Alt forms of Tab and
// keypad Enter exist only on the 101-key keyboard; they are given, since a terminal that sends
// them has such a keyboard.
constexpr auto kKeyCodes = std::to_array<KeyCodes>({
    FunctionKey(59, 84, 94, 104),
    FunctionKey(60, 85, 95, 105),
    FunctionKey(61, 86, 96, 106),
    FunctionKey(62, 87, 97, 107),
    FunctionKey(63, 88, 98, 108),
    FunctionKey(64, 89, 99, 109),
    FunctionKey(65, 90, 100, 110),
    FunctionKey(66, 91, 101, 111),
    FunctionKey(67, 92, 102, 112),
    FunctionKey(68, 93, 103, 113),
    FunctionKey(133, 135, 137, 139),
    FunctionKey(134, 136, 138, 140),
    GrayKey(72, 141, 152),  // Up
    GrayKey(80, 145, 160),  // Down
    GrayKey(75, 115, 155),  // Left
    GrayKey(77, 116, 157),  // Right
    GrayKey(71, 119, 151),  // Home
    GrayKey(79, 117, 159),  // End
    GrayKey(73, 132, 153),  // PgUp
    GrayKey(81, 118, 161),  // PgDn
    GrayKey(82, 146, 162),  // Insert
    GrayKey(83, 147, 163),  // Delete
    // Keypad 5 with Num Lock off: Shift flips Num Lock, so it types the digit; Alt has no code.
    {PcKey::Extended(76), PcKey::Char('5'), PcKey::Extended(143), std::nullopt},
    {PcKey::Char(13), PcKey::Char(13), PcKey::Char(10), PcKey::Extended(166)},  // keypad Enter
    {PcKey::Char(9), PcKey::Extended(15), PcKey::Extended(148), PcKey::Extended(165)},  // Tab
});
static_assert(kKeyCodes.size() == static_cast<std::size_t>(Key::kTab) + 1);

// ---- Characters with Alt -------------------------------------------------------------------

// Alt with a letter gives the letter key's scan code, a to z.
constexpr std::array<std::uint8_t, 26> kLetterScanCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                           36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                           31, 20, 22, 47, 17, 45, 21, 44};

// Alt with a symbol key gives that key's scan code (Alt with - and = have codes of their own);
// the shifted symbols are on the same keys, and Alt outranks Shift.
constexpr std::string_view kShiftedSymbols = "!@#$%^&*()_+{}|:\"~<>?";
constexpr std::string_view kUnshiftedSymbols = "1234567890-=[]\\;'`,./";
constexpr std::array<std::uint8_t, 21> kSymbolAltCodes = {
    120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 26, 27, 43, 39, 40, 41, 51, 52, 53};

// Every printable character but Space is on a letter key or one of the symbol keys above.
PcKey AltCodeOfCharacter(std::uint8_t character) {
  if (character >= 'a' && character <= 'z') {
    return PcKey::Extended(kLetterScanCodes[character - 'a']);
  }
  if (character >= 'A' && character <= 'Z') {
    return PcKey::Extended(kLetterScanCodes[character - 'A']);
  }
  std::size_t index = kUnshiftedSymbols.find(static_cast<char>(character));
  if (index == std::string_view::npos) {
    index = kShiftedSymbols.find(static_cast<char>(character));
  }
  return PcKey::Extended(kSymbolAltCodes[index]);
}

// Alt with a control byte: Backspace, Tab and Enter have Alt codes; any other control byte is
// Ctrl with a key, and Alt outranks Ctrl, so it is Alt with that key.
PcKey AltCodeOfControl(std::uint8_t control) {
  switch (control) {
    case kBackspace:
    case kDelete:
      return PcKey::Extended(14);
    case kTab:
      return PcKey::Extended(165);
    case kCarriageReturn:
    case kLineFeed:
      return PcKey::Extended(28);
    case 0x00:
      return AltCodeOfCharacter('2');
    case 0x1C:
      return AltCodeOfCharacter('\\');
    case 0x1D:
      return AltCodeOfCharacter(']');
    case 0x1E:
      return AltCodeOfCharacter('6');
    case 0x1F:
      return AltCodeOfCharacter('-');
    default:
      return AltCodeOfCharacter(static_cast<std::uint8_t>('a' + control - 1));
  }
}

}  // namespace

// The PC's own precedence where several modifiers are held: Alt over Ctrl over Shift. A
// modifier whose combination has no code is passed over for the next, down to the plain key,
// as the PC too answered with the one combination it knew.
PcKey CodeOf(KeyPress press) {
  const KeyCodes& codes = kKeyCodes[static_cast<std::size_t>(press.key)];
  if (press.modifiers.alt && codes.alt) {
    return *codes.alt;
  }
  if (press.modifiers.ctrl && codes.ctrl) {
    return *codes.ctrl;
  }
  if (press.modifiers.shift && codes.shift) {
    return *codes.shift;
  }
  return codes.plain;
}

// Alt with any byte below 128 but Esc. Alt with Space is Space, as on the PC.
PcKey AltCodeOf(std::uint8_t byte) {
  if (byte < ' ' || byte == kDelete) {
    return AltCodeOfControl(byte);
  }
  if (byte == ' ') {
    return PcKey::Char(' ');
  }
  return AltCodeOfCharacter(byte);
}

}  // namespace console
