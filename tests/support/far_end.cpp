/*
 * Filters a program's output for terminal questions and makes up the answers a chosen terminal
 * would give. Hear walks the bytes, asks QuestionAt about each position, and sorts them into text
 * to show and answers to send back. A question cut off by the end of a read waits in held_ for the
 * next call.
 */
#include "support/far_end.hpp"

#include <array>
#include <utility>

namespace testing_support {
namespace {

struct Question {
  std::string_view bytes;
  enum class Kind { kBackground, kAttributes } kind;
  std::string_view terminator;  // of the colour's answer
};

constexpr std::array<Question, 4> kQuestions{{
    {"\x1b]11;?\x1b\\", Question::Kind::kBackground, "\x1b\\"},
    {"\x1b]11;?\a", Question::Kind::kBackground, "\a"},
    {"\x1b[c", Question::Kind::kAttributes, ""},
    {"\x1b[0c", Question::Kind::kAttributes, ""},
}};

// The attributes xterm gives: a VT220 with colour text.
constexpr std::string_view kAttributes = "\x1b[?62;22c";

// The question that the bytes at `at` ask, or begin to ask (`whole` false).
const Question* QuestionAt(std::string_view bytes, std::size_t at, bool& whole) {
  const std::string_view rest = bytes.substr(at);
  for (const Question& question : kQuestions) {
    if (rest.starts_with(question.bytes)) {
      whole = true;
      return &question;
    }
    // The output ends inside a question: after ESC [ alone, either attributes question may still
    // follow. No question begins another, so the table's order does not matter.
    if (rest.size() < question.bytes.size() && question.bytes.starts_with(rest)) {
      whole = false;
      return &question;
    }
  }
  return nullptr;
}

}  // namespace

Heard FarEndAnswers::Hear(std::string_view output) {
  const std::string bytes = std::exchange(held_, {}) + std::string(output);
  Heard heard;
  for (std::size_t at = 0; at < bytes.size();) {
    bool whole = false;
    const Question* asked = QuestionAt(bytes, at, whole);
    if (asked == nullptr) {
      heard.shown += bytes[at++];
      continue;
    }
    if (!whole) {
      held_ = bytes.substr(at);
      break;
    }
    // The exchange empties the typed keys, so they go out once, ahead of the first whole
    // question's answer, even if that question gets none.
    heard.answers += std::exchange(far_end_.typed_before, {});
    if (asked->kind == Question::Kind::kAttributes && far_end_.answers_attributes) {
      heard.answers += kAttributes;
    } else if (asked->kind == Question::Kind::kBackground && !far_end_.background.empty()) {
      heard.answers += "\x1b]11;" + far_end_.background + std::string(asked->terminator);
    }
    at += asked->bytes.size();
  }
  return heard;
}

}  // namespace testing_support
