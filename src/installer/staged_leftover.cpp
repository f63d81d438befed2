#include "installer/staged_leftover.hpp"

#include <algorithm>
#include <iterator>
#include <span>
#include <string>

#include "installer/module_entry.hpp"

namespace installer {
namespace {

constexpr char kLost = '\0';  // a byte of a sector that never reached the disk; stands for any
constexpr unsigned char kFirstAnswerByte = 32;  // the console takes no control byte into an answer

// The entry's parts up to the program line's end: standing in the mark's own block, they show
// that the bytes there are this program's, and fix how long both answers are.
constexpr std::size_t kProvingParts = 5;
constexpr std::size_t kPartsAfterProof = std::size(kEntryParts) - kProvingParts;
static_assert(kEntryParts[kProvingParts - 1].text == ListLineEnd);

// What the bytes being matched are followed by, to the end of the list.
struct Rest {
  std::size_t unseen = 0;       // bytes past the mark's block, which may read as anything
  bool may_stop_short = false;  // the list ends at a page, where a kill may stop a write
  bool needs_proof = false;     // the proving parts must stand whole, their texts not lost
};

bool IsAnswerByte(char c) {
  return c == kLost || static_cast<unsigned char>(c) >= kFirstAnswerByte;
}

bool MatchesText(std::string_view bytes, std::string_view text, bool strict) {
  return std::equal(bytes.begin(), bytes.end(), text.begin(), [strict](char got, char wanted) {
    return got == wanted || (!strict && got == kLost);
  });
}

// Whether the rest of the list can be the rest of the entry: `parts` whole, after `least` to
// `most` bytes of the part that the matched bytes ended in.
bool FitsRest(std::span<const EntryPart> parts, std::size_t least, std::size_t most,
              const Rest& rest) {
  for (const EntryPart& part : parts) {
    const std::size_t length =
        part.kind == EntryPart::Kind::kText ? part.text.size() : std::size_t{0};
    least += length;
    most += part.kind == EntryPart::Kind::kText ? length : kMaxAnswerLength;
  }
  return rest.unseen <= most && (rest.may_stop_short || rest.unseen >= least);
}

bool MatchesParts(std::string_view bytes, std::span<const EntryPart> parts, const Rest& rest);

// `parts` beginning with a text that stands in every entry, none of whose bytes may be lost where
// it is `proving`.
bool MatchesTextPart(std::string_view bytes, std::span<const EntryPart> parts, const Rest& rest,
                     bool proving) {
  const std::string_view text = parts.front().text;
  const std::size_t compared = std::min(bytes.size(), text.size());
  if (!MatchesText(bytes.substr(0, compared), text, proving)) {
    return false;
  }
  if (compared < text.size()) {
    const std::size_t left = text.size() - compared;
    return !proving && FitsRest(parts.subspan(1), left, left, rest);
  }
  return MatchesParts(bytes.substr(compared), parts.subspan(1), rest);
}

// `parts` beginning with an answer, which may hold the program file and the separator itself, so
// each length it can have is tried.
bool MatchesAnswerPart(std::string_view bytes, std::span<const EntryPart> parts, const Rest& rest,
                       bool proving) {
  for (std::size_t length = 0;; ++length) {
    if (length == bytes.size()) {
      return !proving && FitsRest(parts.subspan(1), 0, kMaxAnswerLength - length, rest);
    }
    if (MatchesParts(bytes.substr(length), parts.subspan(1), rest)) {
      return true;
    }
    if (length == kMaxAnswerLength || !IsAnswerByte(bytes[length])) {
      return false;
    }
  }
}

// Whether `bytes` are the beginning of `parts` in turn, followed by `rest`.
bool MatchesParts(std::string_view bytes, std::span<const EntryPart> parts, const Rest& rest) {
  const bool proving = rest.needs_proof && parts.size() > kPartsAfterProof;
  if (bytes.empty()) {
    return !proving && FitsRest(parts, 0, 0, rest);
  }
  if (parts.empty()) {
    return false;
  }
  return parts.front().kind == EntryPart::Kind::kText
             ? MatchesTextPart(bytes, parts, rest, proving)
             : MatchesAnswerPart(bytes, parts, rest, proving);
}

// Whether `bytes`, which follow the mark, are the beginning of a staged entry followed by `rest`.
bool MatchesEntry(std::string_view bytes, bool needs_line_end, const Rest& rest) {
  if (needs_line_end) {
    return !bytes.empty() && (bytes.front() == '\n' || bytes.front() == kLost) &&
           MatchesParts(bytes.substr(1), kEntryParts, rest);
  }
  // The mark stands where the line's first byte was. A backslash in its place fits both ways the
  // line can begin: a module directory's first character, or the program file's own backslash.
  return MatchesParts(std::string(ModuleExe.substr(0, 1)) + std::string(bytes), kEntryParts, rest);
}

// A sector that reached the disk holds none of the zero bytes that a lost one reads as; an entry
// has no zero byte of its own.
bool LostOnlyInWholeSectors(std::string_view bytes, std::int64_t offset) {
  for (std::size_t at = 0; at < bytes.size();) {
    const auto into_sector =
        static_cast<std::size_t>((offset + static_cast<std::int64_t>(at)) % kSectorBytes);
    const std::string_view piece =
        bytes.substr(at, static_cast<std::size_t>(kSectorBytes) - into_sector);
    const auto lost = static_cast<std::size_t>(std::count(piece.begin(), piece.end(), kLost));
    if (lost != 0 && lost != piece.size()) {
      return false;
    }
    at += piece.size();
  }
  return true;
}

// The part of `after_mark` in the mark's own block; `offset` is that of its first byte, so the
// mark stands at offset - 1.
std::string_view InMarksBlock(std::string_view after_mark, std::int64_t offset) {
  const auto in_block = static_cast<std::size_t>(kBlockBytes - 1 - (offset - 1) % kBlockBytes);
  return after_mark.substr(0, in_block);
}

}  // namespace

bool IsStagedLeftover(std::string_view after_mark, std::int64_t offset, bool needs_line_end) {
  if (after_mark.empty() || after_mark.size() > kLongestStagedLeftover) {
    return false;
  }
  const bool stops_at_page =
      (offset + static_cast<std::int64_t>(after_mark.size())) % kPageBytes == 0;
  const std::string_view seen = InMarksBlock(after_mark, offset);
  if (seen.size() < after_mark.size() && LostOnlyInWholeSectors(seen, offset) &&
      MatchesEntry(seen, needs_line_end,
                   Rest{after_mark.size() - seen.size(), stops_at_page, true})) {
    return true;
  }
  return LostOnlyInWholeSectors(after_mark, offset) &&
         MatchesEntry(after_mark, needs_line_end, Rest{0, stops_at_page, false});
}

}  // namespace installer
