#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace testing_support {

// What the terminal at the far end of a pseudo-terminal answers to a program's questions for its
// background colour (OSC 11) and for its device attributes (CSI c), as each kind of terminal does.
struct FarEnd {
  std::string background;  // the colour answered ("rgb:ffff/ffff/ffff"); empty: not answered
  bool answers_attributes = true;
  std::string
      typed_before;  // keys the operator typed as the questions went out, before the answers
};

// xterm's stock colours, black on white; a dark profile; a terminal that knows no colour question
// (libvterm itself, the Linux console); and one that answers nothing at all.
inline const FarEnd kWhiteTerminal{"rgb:ffff/ffff/ffff", true, ""};
inline const FarEnd kBlackTerminal{"rgb:0000/0000/0000", true, ""};
inline const FarEnd kAttributesOnlyTerminal{"", true, ""};
inline const FarEnd kSilentTerminal{"", false, ""};

// A program's output with its questions taken out, and the far end's answers to them.
struct Heard {
  std::string shown;    // for the emulated screen, which then never answers these itself
  std::string answers;  // in the order the questions were asked
};

// Watches a program's output, however it is split into reads, for the two questions. The colour's
// answer ends as its question did, with BEL or with ST.
class FarEndAnswers {
 public:
  explicit FarEndAnswers(FarEnd far_end) : far_end_(std::move(far_end)) {}

  Heard Hear(std::string_view output);

 private:
  FarEnd far_end_;
  std::string held_;  // the output's end, which begins a question
};

}  // namespace testing_support
