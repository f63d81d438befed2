// The key decoder against any bytes: it never takes more than it is given, the keys and the
// terminal's answers among them do not depend on how the bytes are split into reads, and after any
// garbage and the timeout a letter typed is that letter.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/posix/key_decoder.hpp"

namespace {

using console::DecodeKeys;
using console::DecodeResult;
using console::PcKey;

void Require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "key decoder: %s\n", what);
    std::abort();
  }
}

// The keys of successive reads, and the bytes still held after the last one, as the console
// keeps them: what a call does not consume is put before the next read.
struct Decoded {
  std::vector<PcKey> keys;
  std::vector<console::TerminalAnswer> answers;
  std::string pending;
};

void Feed(Decoded& decoded, std::string_view read, bool settle) {
  decoded.pending += read;
  const DecodeResult result = DecodeKeys(decoded.pending, settle);
  Require(result.consumed <= decoded.pending.size(), "consumed more than it was given");
  decoded.keys.insert(decoded.keys.end(), result.keys.begin(), result.keys.end());
  decoded.answers.insert(decoded.answers.end(), result.answers.begin(), result.answers.end());
  decoded.pending.erase(0, result.consumed);
}

// Reads of the lengths `length_of` gives for each offset, never settled.
template <typename LengthOf>
Decoded FeedInReads(std::string_view bytes, LengthOf length_of) {
  Decoded decoded;
  for (std::size_t offset = 0; offset < bytes.size();) {
    const std::size_t length = std::min(length_of(offset), bytes.size() - offset);
    Feed(decoded, bytes.substr(offset, length), false);
    offset += length;
  }
  return decoded;
}

// An unfinished sequence longer than the bound is dropped when a read leaves it unfinished, so
// where the reads cut it decides what follows. No key sends one; such input is not compared.
bool HoldsOverlongSequence(std::string_view bytes) {
  std::size_t run = 0;
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    run = (byte >= 0x20 && byte <= 0x3F) ? run + 1 : 0;
    if (run + 3 >= console::kMaxSequenceLength) {
      return true;
    }
  }
  return false;
}

void RequireSameKeys(const Decoded& split, const Decoded& whole, const char* what) {
  Require(split.keys == whole.keys, what);
  Require(split.answers == whole.answers, what);
  Require(split.pending == whole.pending, what);
}

void CheckSplits(std::string_view bytes) {
  const Decoded whole = FeedInReads(bytes, [&](std::size_t) { return bytes.size(); });
  if (HoldsOverlongSequence(bytes)) {
    return;
  }
  RequireSameKeys(FeedInReads(bytes, [](std::size_t) { return std::size_t{1}; }), whole,
                  "byte by byte gives other keys than one read");
  const auto length_from_bytes = [&](std::size_t offset) {
    return std::size_t{1} + static_cast<std::uint8_t>(bytes[offset]) % 5;
  };
  RequireSameKeys(FeedInReads(bytes, length_from_bytes), whole,
                  "reads of varied lengths give other keys than one read");
  RequireSameKeys(FeedInReads(bytes, [&](std::size_t) { return bytes.size() / 2 + 1; }), whole,
                  "two reads give other keys than one read");
}

void CheckLetterAfterTimeout(std::string_view bytes) {
  Decoded decoded = FeedInReads(bytes, [&](std::size_t) { return bytes.size(); });
  Feed(decoded, "", true);
  Require(decoded.pending.empty(), "the timeout left bytes held");
  const char letter = static_cast<char>('a' + bytes.size() % 26);
  const std::size_t keys_before = decoded.keys.size();
  Feed(decoded, std::string_view(&letter, 1), false);
  Require(decoded.keys.size() == keys_before + 1, "a letter after the timeout gave no one key");
  Require(decoded.keys.back() == PcKey::Char(static_cast<std::uint8_t>(letter)),
          "a letter after the timeout gave another key");
  Require(decoded.pending.empty(), "a letter after the timeout was held");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckSplits(bytes);
  CheckLetterAfterTimeout(bytes);
  return 0;
}
