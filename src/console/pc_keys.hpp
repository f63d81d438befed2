#pragma once

#include <cstdint>

namespace console {

// One key as the PC keyboard reports it: a character code, or code 0 followed by an extended
// scan code (function, cursor and editing keys, Alt combinations; Ctrl-2 is 0 then 3).
struct PcKey {
  std::uint8_t code = 0;
  std::uint8_t scan = 0;  // only meaningful when code is 0

  static constexpr PcKey Char(std::uint8_t c) { return PcKey{c, 0}; }
  static constexpr PcKey Extended(std::uint8_t s) { return PcKey{0, s}; }
  bool IsExtended() const { return code == 0; }
  friend bool operator==(const PcKey&, const PcKey&) = default;
};

// The PC keyboard's extended codes: one table for every platform, which names its keys and
// modifiers and takes the code from here.

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

constexpr Modifiers Combine(Modifiers a, Modifiers b) {
  return {a.shift || b.shift, a.ctrl || b.ctrl, a.alt || b.alt};
}

inline constexpr Modifiers kNone{};
inline constexpr Modifiers kShift{true, false, false};
inline constexpr Modifiers kCtrl{false, true, false};
inline constexpr Modifiers kCtrlShift{true, true, false};
inline constexpr Modifiers kAlt{false, false, true};

// clang-format off
enum class Key {
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
  kUp, kDown, kLeft, kRight, kHome, kEnd, kPageUp, kPageDown, kInsert, kDelete,
  kKeypad5, kKeypadEnter, kTab,
};
// clang-format on

// F1 to F12 follow each other: the decoders name a function key by its number from F1.
static_assert(static_cast<int>(Key::kF12) - static_cast<int>(Key::kF1) == 11);

struct KeyPress {
  Key key;
  Modifiers modifiers;
};

// The PC's code for `press`. Where several modifiers are held, Alt outranks Ctrl and Ctrl
// outranks Shift; a combination without a code falls back to the next, down to the plain key.
PcKey CodeOf(KeyPress press);

// Alt with any character or control byte below 128 but Esc: the code of the key that types it.
PcKey AltCodeOf(std::uint8_t byte);

}  // namespace console
