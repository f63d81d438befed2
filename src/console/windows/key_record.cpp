#include "console/windows/key_record.hpp"

#include <windows.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "console/code_page_437.hpp"
#include "console/control_bytes.hpp"

namespace console {
namespace {

constexpr std::uint32_t kAltState = LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED;
constexpr std::uint32_t kCtrlState = LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED;

struct NamedKey {
  std::uint16_t virtual_key;
  Key key;
  bool also_on_keypad;  // the keypad's own key, with Num Lock off, lacks the enhanced-key bit
};

// The keys the PC table names, but the function keys, which follow each other, and keypad Enter.
constexpr auto kNamedKeys = std::to_array<NamedKey>({
    {VK_UP, Key::kUp, true},
    {VK_DOWN, Key::kDown, true},
    {VK_LEFT, Key::kLeft, true},
    {VK_RIGHT, Key::kRight, true},
    {VK_HOME, Key::kHome, true},
    {VK_END, Key::kEnd, true},
    {VK_PRIOR, Key::kPageUp, true},
    {VK_NEXT, Key::kPageDown, true},
    {VK_INSERT, Key::kInsert, true},
    {VK_DELETE, Key::kDelete, true},
    {VK_CLEAR, Key::kKeypad5, true},
    {VK_TAB, Key::kTab, false},
});

Modifiers ModifiersOf(std::uint32_t state) {
  return {(state & SHIFT_PRESSED) != 0, (state & kCtrlState) != 0, (state & kAltState) != 0};
}

bool IsEnhanced(const KeyRecord& record) { return (record.control_state & ENHANCED_KEY) != 0; }

const NamedKey* FindNamedKey(std::uint16_t virtual_key) {
  for (const NamedKey& named : kNamedKeys) {
    if (named.virtual_key == virtual_key) {
      return &named;
    }
  }
  return nullptr;
}

std::optional<Key> KeyOf(const KeyRecord& record) {
  const std::uint16_t virtual_key = record.virtual_key;
  if (virtual_key >= VK_F1 && virtual_key <= VK_F12) {
    return static_cast<Key>(static_cast<int>(Key::kF1) + (virtual_key - VK_F1));
  }
  if (virtual_key == VK_RETURN && IsEnhanced(record)) {
    return Key::kKeypadEnter;
  }
  if (const NamedKey* named = FindNamedKey(virtual_key)) {
    return named->key;
  }
  return std::nullopt;
}

// The keypad's digits with Num Lock on, and its cursor and editing keys with Num Lock off.
bool IsOnKeypad(const KeyRecord& record) {
  if (record.virtual_key >= VK_NUMPAD0 && record.virtual_key <= VK_NUMPAD9) {
    return true;
  }
  const NamedKey* named = FindNamedKey(record.virtual_key);
  return named != nullptr && named->also_on_keypad && !IsEnhanced(record);
}

// Of the keypad's keys, all but its Delete stand for a digit.
bool IsKeypadDigit(const KeyRecord& record) {
  return IsOnKeypad(record) && record.virtual_key != VK_DELETE;
}

bool IsLetterOrDigit(std::uint16_t virtual_key) {
  return (virtual_key >= 'A' && virtual_key <= 'Z') || (virtual_key >= '0' && virtual_key <= '9');
}

// Control bytes come as the console gives them; every other character as its glyph's byte.
std::optional<std::uint8_t> ByteOfCharacter(char16_t character) {
  if (character < ' ' || character == kDelete) {
    return static_cast<std::uint8_t>(character);
  }
  return ByteOf(character);
}

std::optional<PcKey> CharacterKey(char16_t character) {
  const std::optional<std::uint8_t> byte = ByteOfCharacter(character);
  if (!byte) {
    return std::nullopt;
  }
  return PcKey::Char(*byte);
}

std::optional<PcKey> PcKeyOfPress(const KeyRecord& record) {
  const Modifiers modifiers = ModifiersOf(record.control_state);
  // Alt held down with keypad keys types a character by its number, given when Alt goes up.
  if (modifiers.alt && IsOnKeypad(record)) {
    return std::nullopt;
  }
  if (const std::optional<Key> key = KeyOf(record)) {
    return CodeOf(KeyPress{*key, modifiers});
  }
  // Ctrl with Right Alt is also AltGr, which types a character of its own.
  const bool alt_alone = modifiers.alt && !modifiers.ctrl;
  if (modifiers.alt && IsLetterOrDigit(record.virtual_key) &&
      (alt_alone || record.character == 0)) {
    return AltCodeOf(static_cast<std::uint8_t>(record.virtual_key));
  }
  if (record.character == 0) {
    // Ctrl-2 types byte 0, which the console cannot tell from no character.
    if (modifiers.ctrl && record.virtual_key == '2') {
      return PcKey::Extended(3);
    }
    return std::nullopt;
  }
  if (alt_alone && record.character < 0x80 && record.character != kEscape) {
    return AltCodeOf(static_cast<std::uint8_t>(record.character));
  }
  return CharacterKey(record.character);
}

}  // namespace

bool IsBreakKey(const KeyRecord& record) {
  return record.key_down && record.virtual_key == VK_CANCEL;
}

std::vector<PcKey> KeyRecordDecoder::PcKeysOf(const KeyRecord& record) {
  const std::optional<PcKey> key = PcKeyOf(record);
  if (!key) {
    return {};
  }
  return std::vector<PcKey>(std::max<std::uint16_t>(record.repeat_count, 1), *key);
}

// A console may also hand the last character typed over with the release of Alt (a window console
// does, after Alt with a letter): only keypad digits typed while Alt was held make it the user's.
std::optional<PcKey> KeyRecordDecoder::PcKeyOf(const KeyRecord& record) {
  if (IsBreakKey(record)) {
    return std::nullopt;
  }
  if (record.key_down) {
    if ((record.control_state & kAltState) != 0 && IsKeypadDigit(record)) {
      keypad_number_typed_ = true;
    }
    return PcKeyOfPress(record);
  }
  if (record.virtual_key != VK_MENU) {
    return std::nullopt;
  }
  const bool typed = std::exchange(keypad_number_typed_, false);
  if (!typed || record.character == 0) {
    return std::nullopt;
  }
  return CharacterKey(record.character);
}

}  // namespace console
