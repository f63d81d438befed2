#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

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

struct DecodeResult {
  std::vector<PcKey> keys;
  std::size_t consumed = 0;  // bytes of the input that the keys (and swallowed sequences) used
};

// How long a lone Esc (or any other incomplete sequence) waits for the rest of its bytes.
inline constexpr std::chrono::milliseconds kSequenceTimeout{25};

// Decodes terminal input bytes into PC keys. Whole keys and whole unknown sequences are consumed;
// a trailing incomplete sequence is left unconsumed for the next call, unless `settle` says that
// its timeout has passed, in which case it is settled now (a lone Esc becomes 27).
DecodeResult DecodeKeys(std::string_view input, bool settle);

}  // namespace console
