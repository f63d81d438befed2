#include "installer/staged_leftover.hpp"

#include <algorithm>
#include <span>
#include <string>

#include "installer/module_entry.hpp"

namespace installer {
namespace {

constexpr char kLost = '\0';  // a byte of a sector that never reached the disk; stands for any
constexpr unsigned char kFirstAnswerByte = 32;  // the console takes no control byte into an answer

bool IsAnswerByte(char c) {
  return c == kLost || static_cast<unsigned char>(c) >= kFirstAnswerByte;
}

bool MatchesText(std::string_view bytes, std::string_view text) {
  return std::equal(bytes.begin(), bytes.end(), text.begin(),
                    [](char got, char wanted) { return got == kLost || got == wanted; });
}

// Whether `bytes` are `parts` in turn, or, where `may_end_early`, their beginning. An answer may
// hold the program file and the separator itself, so each length it can have is tried.
bool MatchesParts(std::string_view bytes, std::span<const EntryPart> parts, bool may_end_early) {
  if (bytes.empty()) {
    return parts.empty() || may_end_early;
  }
  if (parts.empty()) {
    return false;
  }
  const EntryPart& part = parts.front();
  if (part.kind == EntryPart::Kind::kText) {
    const std::size_t compared = std::min(bytes.size(), part.text.size());
    if (!MatchesText(bytes.substr(0, compared), part.text)) {
      return false;
    }
    return compared < part.text.size()
               ? may_end_early
               : MatchesParts(bytes.substr(compared), parts.subspan(1), may_end_early);
  }
  for (std::size_t length = 0;; ++length) {
    if (MatchesParts(bytes.substr(length), parts.subspan(1), may_end_early)) {
      return true;
    }
    if (length == kMaxAnswerLength || length == bytes.size() || !IsAnswerByte(bytes[length])) {
      return false;
    }
  }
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
  const std::string_view seen = InMarksBlock(after_mark, offset);
  if (!LostOnlyInWholeSectors(seen, offset)) {
    return false;
  }
  if (seen.empty()) {
    return true;
  }
  const bool may_end_early =
      seen.size() < after_mark.size() ||
      (offset + static_cast<std::int64_t>(after_mark.size())) % kPageBytes == 0;
  if (needs_line_end) {
    return (seen.front() == '\n' || seen.front() == kLost) &&
           MatchesParts(seen.substr(1), kEntryParts, may_end_early);
  }
  // The mark stands where the line's first byte was. A backslash in its place fits both ways the
  // line can begin: a module directory's first character, or the program file's own backslash.
  return MatchesParts(std::string(ModuleExe.substr(0, 1)) + std::string(seen), kEntryParts,
                      may_end_early);
}

}  // namespace installer
