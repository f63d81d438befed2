/*
 * Edits one input line key by key, with Press returning the echo to write to the screen. The text
 * lives in a LineBuffer that outlasts the editor, and length_ marks how much of it is the current
 * line. Erasing only lowers length_, so the bytes beyond it can be recalled until they are typed
 * over.
 */
#include "console/line_editor.hpp"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "console/control_bytes.hpp"

namespace console {
namespace {

constexpr std::uint8_t kCtrlA = 1;
constexpr std::uint8_t kCtrlD = 4;
constexpr std::uint8_t kCtrlF = 6;
constexpr std::uint8_t kCtrlS = 19;
constexpr std::uint8_t kFirstCharacter = 32;

constexpr std::string_view kEraseEcho = "\b \b";

}  // namespace

LineEditor::LineEditor(LineBuffer& buffer) : buffer_(buffer), recall_limit_(buffer.recall_limit) {}

std::string LineEditor::Press(std::uint8_t key) {
  if (done_) {
    return {};
  }
  if (key >= kFirstCharacter) {
    return Type(key);
  }
  switch (key) {
    case kBackspace:
    case kCtrlS:
      return EraseOne();
    case kEscape:
    case kCtrlA:
      return EraseAll();
    case kCtrlD:
      return RecallOne();
    case kCtrlF:
      return RecallAll();
    case kCarriageReturn:
      return Finish();
    default:
      return {};
  }
}

std::string LineEditor::Line() const {
  return std::string(buffer_.bytes.begin(),
                     buffer_.bytes.begin() + static_cast<std::ptrdiff_t>(length_));
}

// A full line takes no more characters, silently.
std::string LineEditor::Type(std::uint8_t character) {
  if (length_ == LineBuffer::kMaxLength) {
    return {};
  }
  buffer_.bytes.at(length_++) = character;
  // Covers newly typed bytes too, so that they can be recalled after an erase.
  recall_limit_ = std::max(recall_limit_, length_);
  return std::string(1, static_cast<char>(character));
}

std::string LineEditor::EraseOne() {
  if (length_ == 0) {
    return {};
  }
  --length_;
  return std::string(kEraseEcho);
}

std::string LineEditor::EraseAll() {
  std::string echo;
  while (length_ > 0) {
    echo += EraseOne();
  }
  return echo;
}

// Brings back what the buffer still holds at the cursor: characters just erased and, past them,
// the last line read, up to its line end.
std::string LineEditor::RecallOne() {
  // Finish can set the limit two above kMaxLength, so the length has its own bound. After a line
  // ABC, typing X and then Ctrl-F brings back BC and stops at the carriage return.
  if (length_ >= recall_limit_ || length_ == LineBuffer::kMaxLength ||
      buffer_.bytes.at(length_) < kFirstCharacter) {
    return {};
  }
  return std::string(1, static_cast<char>(buffer_.bytes.at(length_++)));
}

std::string LineEditor::RecallAll() {
  std::string echo;
  for (std::string one = RecallOne(); !one.empty(); one = RecallOne()) {
    echo += one;
  }
  return echo;
}

// The line end is stored past the text without being counted in length_, so Line() leaves it out.
// A full line needs two more places in bytes.
std::string LineEditor::Finish() {
  buffer_.bytes.at(length_) = '\r';
  buffer_.bytes.at(length_ + 1) = '\n';
  buffer_.recall_limit = length_ + 2;
  done_ = true;
  return "\r\n";
}

}  // namespace console
