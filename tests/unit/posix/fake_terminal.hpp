#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/posix/terminal_port.hpp"

namespace console_test {

// A cell as a VT100-style terminal shows it.
struct ShownCell {
  std::string glyph = " ";
  int foreground = 39;  // the SGR code in force when it was written or erased; 39 the default
  int background = 49;  // likewise: 40 black, 49 the default
  bool blink = false;
};

// What a terminal would show for the bytes it is sent. It knows only the
// sequences the console may send and flags anything else, and it treats the
// cursor after the last column the way terminals disagree on: any character,
// line feed, backspace or relative move from there is a fault, so output that
// leans on a terminal's deferred wrap cannot pass.
class FakeScreen {
 public:
  FakeScreen(int columns, int rows)
      : columns_(columns),
        rows_(rows),
        cells_(static_cast<std::size_t>(columns * rows), ShownCell{"?"}),
        column_(columns / 2),
        row_(rows / 2) {}

  void Feed(std::string_view bytes) {
    unparsed_ += bytes;
    while (!unparsed_.empty() && ParseOne()) {
    }
  }

  const ShownCell& At(int column, int row) const { return cells_.at(Index(column, row)); }

  // The glyphs of a row, trailing blanks left off.
  std::string Row(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) {
      text += At(column, row).glyph;
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  int Bells() const { return bells_; }
  void EraseInDefaultColours() { erase_in_default_ = true; }

  // The questions for the background colour and the device attributes received.
  int Questions() const { return questions_; }

 private:
  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column - 1);
  }

  // Takes one control, sequence or character off the front; false when it is
  // not complete.
  bool ParseOne() {
    const auto byte = static_cast<unsigned char>(unparsed_.front());
    if (byte == 0x1b) {
      return ParseEscape();
    }
    if (byte < 0x20 || byte == 0x7f) {
      Control(byte);
      unparsed_.erase(0, 1);
      return true;
    }
    return ParseCharacter(byte);
  }

  bool ParseEscape() {
    if (unparsed_.size() < 2) {
      return false;
    }
    if (unparsed_[1] == ']') {
      return ParseCommand();
    }
    if (unparsed_[1] != '[') {
      ADD_FAILURE() << "escape without '[': " << unparsed_;
      unparsed_.erase(0, 2);
      return true;
    }
    const std::size_t end = unparsed_.find_first_not_of("0123456789;", 2);
    if (end == std::string::npos) {
      return false;
    }
    Sequence(unparsed_.substr(2, end - 2), unparsed_[end]);
    unparsed_.erase(0, end + 1);
    return true;
  }

  // The one operating system command the console sends: the question for the background colour.
  bool ParseCommand() {
    const std::size_t end = unparsed_.find("\x1b\\");
    if (end == std::string::npos) {
      return false;
    }
    EXPECT_EQ(unparsed_.substr(2, end - 2), "11;?") << "only the colour question is asked";
    ++questions_;
    unparsed_.erase(0, end + 2);
    return true;
  }

  bool ParseCharacter(unsigned char lead) {
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    if (lead >= 0x80 && lead < 0xc0) {
      ADD_FAILURE() << "UTF-8 continuation byte without a lead byte";
    }
    if (unparsed_.size() < length) {
      return false;
    }
    Print(unparsed_.substr(0, length));
    unparsed_.erase(0, length);
    return true;
  }

  void Control(unsigned char byte) {
    if (byte == '\r') {
      column_ = 1;
      after_last_column_ = false;
      return;
    }
    if (byte == '\a') {
      ++bells_;
      return;
    }
    if (byte != '\n' && byte != '\b') {
      ADD_FAILURE() << "control byte " << int{byte} << " reached the terminal";
      return;
    }
    EXPECT_FALSE(after_last_column_) << "control byte " << int{byte} << " after the last column";
    if (byte == '\b') {
      column_ = std::max(1, column_ - 1);
    } else if (row_ < rows_) {
      ++row_;
    } else {
      ScrollUp();
    }
  }

  void Print(const std::string& glyph) {
    EXPECT_FALSE(after_last_column_) << "character " << glyph << " relies on a deferred wrap";
    cells_.at(Index(column_, row_)) = ShownCell{glyph, foreground_, background_, blink_};
    if (column_ < columns_) {
      ++column_;
    } else {
      after_last_column_ = true;
    }
  }

  void Sequence(const std::string& parameters, char final_byte) {
    switch (final_byte) {
      case 'm':
        SelectGraphics(parameters);
        return;
      case 'J':
        EXPECT_EQ(parameters, "2") << "only the whole screen is ever erased";
        std::fill(cells_.begin(), cells_.end(), Erased());
        return;
      case 'H':
        PlaceCursor(parameters);
        return;
      case 'c':
        EXPECT_EQ(parameters, "") << "only the primary device attributes are asked for";
        ++questions_;
        return;
      default:
        break;
    }
    EXPECT_FALSE(after_last_column_) << "relative move or erase after the last column";
    if (final_byte == 'K') {
      EraseInRow(parameters);
      return;
    }
    const int count = std::max(1, parameters.empty() ? 1 : std::stoi(parameters));
    switch (final_byte) {
      case 'A':
        row_ = std::max(1, row_ - count);
        break;
      case 'B':
        row_ = std::min(rows_, row_ + count);
        break;
      case 'C':
        column_ = std::min(columns_, column_ + count);
        break;
      case 'D':
        column_ = std::max(1, column_ - count);
        break;
      default:
        ADD_FAILURE() << "unexpected sequence ESC [ " << parameters << final_byte;
    }
  }

  static std::vector<int> Numbers(const std::string& parameters) {
    std::vector<int> numbers;
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = parameters.find(';', start);
      const std::string one = parameters.substr(start, end - start);
      numbers.push_back(one.empty() ? 0 : std::stoi(one));
      if (end == std::string::npos) {
        return numbers;
      }
      start = end + 1;
    }
  }

  void PlaceCursor(const std::string& parameters) {
    const std::vector<int> numbers = Numbers(parameters);
    row_ = std::clamp(numbers.at(0), 1, rows_);
    column_ = std::clamp(numbers.size() > 1 ? numbers[1] : 1, 1, columns_);
    after_last_column_ = false;
  }

  void SelectGraphics(const std::string& parameters) {
    for (const int code : Numbers(parameters)) {
      if (code == 0) {
        foreground_ = 39;
        background_ = 49;
        blink_ = false;
      } else if (code == 40) {
        background_ = code;
      } else if (code == 5 || code == 25) {
        blink_ = code == 5;
      } else if (code == 39 || (code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
        foreground_ = code;
      } else {
        ADD_FAILURE() << "unexpected graphics code " << code;
      }
    }
  }

  // As some terminals erase: in the foreground in force, which they also give the cursor; others
  // erase in their default foreground.
  ShownCell Erased() const {
    return ShownCell{" ", erase_in_default_ ? 39 : foreground_, background_, false};
  }

  // From the cursor to the row's end, or from the row's start to the cursor; the cursor stays.
  void EraseInRow(const std::string& parameters) {
    ASSERT_TRUE(parameters.empty() || parameters == "1") << "erase in line " << parameters;
    const int first = parameters.empty() ? column_ : 1;
    const int last = parameters.empty() ? columns_ : column_;
    for (int column = first; column <= last; ++column) {
      cells_.at(Index(column, row_)) = Erased();
    }
  }

  // The row that comes in is erased as the erases erase.
  void ScrollUp() {
    cells_.erase(cells_.begin(), cells_.begin() + columns_);
    cells_.resize(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), Erased());
  }

  int columns_;
  int rows_;
  std::vector<ShownCell> cells_;
  int column_;  // an arbitrary start: the console must place the cursor before
                // it relies on it
  int row_;
  bool after_last_column_ = false;
  int foreground_ = 39;
  int background_ = 49;
  bool blink_ = false;
  int bells_ = 0;
  int questions_ = 0;
  bool erase_in_default_ = false;
  std::string unparsed_;
};

// A terminal for the console's tests: it keeps every write and shows it on a
// FakeScreen, hands out scripted input, and logs each call so that tests can
// check what happened in which order.
class FakeTerminal : public console::TerminalPort {
 public:
  enum class Call { kOpen, kClose, kWrite, kRead, kDiscardInput, kSleep };

  explicit FakeTerminal(console::ScreenSize reported = {}, console::ScreenSize shown = {})
      : reported_size_(reported), screen_(shown.columns, shown.rows) {}

  // Input the terminal has received: each call is handed over by one Read,
  // which first runs `happening` (the break key pressed as the bytes arrive,
  // say).
  void Type(std::string bytes, std::function<void()> happening = {}) {
    Script({console::ReadStatus::kBytes, std::move(bytes)}, std::move(happening));
  }
  void TimeOut() { Script({console::ReadStatus::kTimeout, {}}); }
  void HangUp() { Script({console::ReadStatus::kClosed, {}}); }
  // A Read that `happening` interrupts, as a signal would.
  void Interrupt(std::function<void()> happening) {
    Script({console::ReadStatus::kInterrupted, {}}, std::move(happening));
  }
  // A Read that reports a stop and continue, during which `happening` ran (another program
  // drawing on the screen, say).
  void Resume(std::function<void()> happening = {}) {
    Script({console::ReadStatus::kResumed, {}}, std::move(happening));
  }
  // How the terminal answers the questions for its background colour and device attributes: by
  // default with the attributes alone, at once, before anything typed after them.
  void AnswerQuestionsWith(std::string answer) { answer_ = std::move(answer); }
  // Runs `happening` during the next Sleep, before it returns.
  void DuringSleep(std::function<void()> happening) { during_sleep_ = std::move(happening); }
  void FailWrites() { fail_writes_ = true; }
  // Clears, erases and scrolls blank cells in the default colours, not in those in force.
  void EraseInDefaultColours() { screen_.EraseInDefaultColours(); }

  void Open() override { calls_.push_back(Call::kOpen); }
  void Close() override { calls_.push_back(Call::kClose); }

  bool Write(std::string_view bytes) override {
    calls_.push_back(Call::kWrite);
    if (fail_writes_) {
      return false;
    }
    writes_.emplace_back(bytes);
    const int questions = screen_.Questions();
    screen_.Feed(bytes);
    if (screen_.Questions() > questions && !answer_.empty()) {
      script_.push_front(Step{{console::ReadStatus::kBytes, answer_}, {}});
    }
    return true;
  }

  console::ReadResult Read(std::optional<std::chrono::milliseconds> timeout) override {
    calls_.push_back(Call::kRead);
    read_timeouts_.push_back(timeout);
    if (script_.empty()) {
      ADD_FAILURE() << "the console read more input than the test typed";
      return {console::ReadStatus::kClosed, {}};
    }
    Step step = std::move(script_.front());
    script_.pop_front();
    if (step.happening) {
      step.happening();
    }
    return step.result;
  }

  void DiscardInput() override {
    calls_.push_back(Call::kDiscardInput);
    std::erase_if(script_, [](const Step& step) {
      return step.result.status == console::ReadStatus::kBytes;
    });
  }

  void Sleep(std::chrono::milliseconds duration) override {
    calls_.push_back(Call::kSleep);
    sleeps_.push_back(duration);
    if (during_sleep_) {
      std::exchange(during_sleep_, {})();
    }
  }

  console::ScreenSize Size() override { return reported_size_; }

  const FakeScreen& Screen() const { return screen_; }
  // Bytes from another program: shown on the screen, not counted as the console's writes.
  void DrawOnScreen(std::string_view bytes) { screen_.Feed(bytes); }
  const std::vector<std::string>& Writes() const { return writes_; }
  // Everything written since the last ForgetWrites.
  std::string Output() const {
    std::string all;
    for (const std::string& one : writes_) {
      all += one;
    }
    return all;
  }
  void ForgetWrites() { writes_.clear(); }
  // Forgets the writes, the calls and the reads' timeouts so far: those of the opening, say.
  void ForgetHistory() {
    writes_.clear();
    calls_.clear();
    read_timeouts_.clear();
  }
  const std::vector<Call>& Calls() const { return calls_; }
  std::size_t CountOf(Call call) const {
    return static_cast<std::size_t>(std::count(calls_.begin(), calls_.end(), call));
  }
  const std::vector<std::optional<std::chrono::milliseconds>>& ReadTimeouts() const {
    return read_timeouts_;
  }
  const std::vector<std::chrono::milliseconds>& Sleeps() const { return sleeps_; }
  // Typed input that no Read has handed over yet.
  std::size_t UnreadInputs() const { return script_.size(); }

 private:
  struct Step {
    console::ReadResult result;
    std::function<void()> happening;
  };

  void Script(console::ReadResult result, std::function<void()> happening = {}) {
    script_.push_back(Step{std::move(result), std::move(happening)});
  }

  console::ScreenSize reported_size_;
  FakeScreen screen_;
  std::deque<Step> script_;
  std::function<void()> during_sleep_;
  std::string answer_ = "\x1b[?1;2c";
  bool fail_writes_ = false;
  std::vector<std::string> writes_;
  std::vector<Call> calls_;
  std::vector<std::optional<std::chrono::milliseconds>> read_timeouts_;
  std::vector<std::chrono::milliseconds> sleeps_;
};

}  // namespace console_test
