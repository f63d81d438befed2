#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/pc_keys.hpp"
#include "console/posix/terminal_answers.hpp"

namespace console {

struct DecodeResult {
  std::vector<PcKey> keys;
  std::vector<TerminalAnswer> answers;  // in the order they came, among the keys
  std::size_t consumed = 0;  // bytes of the input that the keys (and swallowed sequences) used
};

// How long a lone Esc (or any other incomplete sequence) waits for the rest of its bytes.
inline constexpr std::chrono::milliseconds kSequenceTimeout{25};

// An unfinished sequence longer than this is dropped instead of held for more bytes, so input
// that never ends a sequence cannot make the caller buffer without bound. No key sends half as
// much.
inline constexpr std::size_t kMaxSequenceLength = 64;

// Decodes terminal input bytes into PC keys, and the terminal's answers among them, which are no
// keys. Whole keys and whole unknown sequences are consumed;
// a trailing incomplete sequence is left unconsumed for the next call, unless `settle` says that
// its timeout has passed, in which case it is settled now (a lone Esc becomes 27).
DecodeResult DecodeKeys(std::string_view input, bool settle);

}  // namespace console
