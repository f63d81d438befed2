#include "console/posix/terminal_answers.hpp"

#include <array>
#include <cstdint>
#include <optional>

#include "console/control_bytes.hpp"

namespace console {
namespace {

constexpr std::string_view kBackgroundCommand = "11;";
constexpr std::string_view kBackgroundPrefix = "11;rgb:";
constexpr std::size_t kMaxChannelDigits = 4;
constexpr std::uint32_t kChannelScale = 0xFFFF;

// Rec. 709 luma weights, in ten-thousandths; they sum to 10000.
constexpr std::uint64_t kRedWeight = 2126;
constexpr std::uint64_t kGreenWeight = 7152;
constexpr std::uint64_t kBlueWeight = 722;
constexpr std::uint64_t kWeightSum = 10000;

bool IsText(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }

std::optional<std::uint32_t> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
  return std::nullopt;
}

// One channel scaled to 0..0xFFFF, whatever its number of digits: "f", "ff" and "ffff" are full.
std::optional<std::uint32_t> ChannelOf(std::string_view digits) {
  if (digits.empty() || digits.size() > kMaxChannelDigits) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    const std::optional<std::uint32_t> digit = HexDigit(c);
    if (!digit) return std::nullopt;
    value = value * 16 + *digit;
  }
  const std::uint32_t full = (1U << (4 * digits.size())) - 1;
  return value * kChannelScale / full;
}

std::optional<std::array<std::uint32_t, 3>> ChannelsOf(std::string_view text) {
  std::array<std::uint32_t, 3> channels{};
  for (std::size_t index = 0; index < channels.size(); ++index) {
    const std::size_t slash = text.find('/');
    const bool last = index + 1 == channels.size();
    if (last != (slash == std::string_view::npos)) return std::nullopt;
    const std::optional<std::uint32_t> channel = ChannelOf(text.substr(0, slash));
    if (!channel) return std::nullopt;
    channels[index] = *channel;
    text.remove_prefix(last ? text.size() : slash + 1);
  }
  return channels;
}

// What the byte at `end` makes of the answer begun in `sequence`: its end, its break, or nothing.
std::optional<OscAnswer> AnswerEndingAt(std::string_view sequence, std::size_t end) {
  const auto byte = static_cast<std::uint8_t>(sequence[end]);
  if (end <= kBackgroundCommand.size() && sequence[end] != kBackgroundCommand[end - 1]) {
    return OscAnswer{OscAnswer::Kind::kBroken, end};
  }
  const std::string_view text = sequence.substr(1, end - 1);
  if (byte == kBell) {
    return OscAnswer{OscAnswer::Kind::kComplete, end + 1, BackgroundOf(text)};
  }
  if (byte == kEscape) {
    if (end + 1 == sequence.size()) return OscAnswer{OscAnswer::Kind::kIncomplete, end + 1};
    if (sequence[end + 1] != '\\') return OscAnswer{OscAnswer::Kind::kBroken, end};
    return OscAnswer{OscAnswer::Kind::kComplete, end + 2, BackgroundOf(text)};
  }
  if (!IsText(byte)) return OscAnswer{OscAnswer::Kind::kBroken, end};
  return std::nullopt;
}

}  // namespace

TerminalAnswer BackgroundOf(std::string_view text) {
  if (!text.starts_with(kBackgroundPrefix)) return TerminalAnswer::kUnknownBackground;
  const auto channels = ChannelsOf(text.substr(kBackgroundPrefix.size()));
  if (!channels) return TerminalAnswer::kUnknownBackground;
  const std::uint64_t luma =
      kRedWeight * (*channels)[0] + kGreenWeight * (*channels)[1] + kBlueWeight * (*channels)[2];
  return 2 * luma > kWeightSum * kChannelScale ? TerminalAnswer::kLightBackground
                                               : TerminalAnswer::kDarkBackground;
}

// Terminals end the answer as the question was ended, with BEL or with ST; both are taken. Only
// the colour question is asked, so any other command breaks off at its first byte, and Alt with
// "]" and a key typed quickly after it stays two keys.
OscAnswer ParseOscAnswer(std::string_view sequence) {
  for (std::size_t end = 1; end < sequence.size(); ++end) {
    if (const std::optional<OscAnswer> answer = AnswerEndingAt(sequence, end)) {
      return *answer;
    }
  }
  return {OscAnswer::Kind::kIncomplete, sequence.size()};
}

}  // namespace console
