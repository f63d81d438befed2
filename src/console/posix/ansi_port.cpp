#include "console/posix/ansi_port.hpp"

#include <cstddef>
#include <optional>
#include <utility>

#include "console/code_page_437.hpp"
#include "console/posix/key_decoder.hpp"
#include "console/system_error_failure.hpp"

namespace console {
namespace {

using Clock = std::chrono::steady_clock;

bool IsPlain(const Cell& cell) { return IsPlainAscii(cell.character); }

}  // namespace

// The terminal cannot tell its cursor position: the emitter starts knowing neither it nor the
// colours in force.
std::optional<PortFailure> AnsiPort::Open() {
  try {
    terminal_.Open();
  } catch (const std::system_error& error) {
    return PortFailureOf(error);
  }
  const ScreenSize size = terminal_.Size();
  columns_ = size.columns > 0 ? size.columns : ScreenSize{}.columns;
  rows_ = size.rows > 0 ? size.rows : ScreenSize{}.rows;
  DrawOn(Backdrop::kTerminals);
  input_.clear();
  keys_.clear();
  AskForBackground();
  return std::nullopt;
}

// Keys typed meanwhile are kept in order for the first reads. The wait ends at the device
// attributes, which come after the colour's answer; a terminal that knows no colour question
// answers only them.
void AnsiPort::AskForBackground() {
  std::string questions(kBackgroundQuestion);
  questions += kDeviceAttributesQuestion;
  if (!terminal_.Write(questions)) {
    return;
  }
  const Clock::time_point deadline = Clock::now() + kAnswerWait;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      return;
    }
    ReadResult read = terminal_.Read(left);
    if (read.status != ReadStatus::kBytes) {
      return;
    }
    input_ += read.bytes;
    if (Decode(false).device_attributes) {
      return;
    }
  }
}

// The emitter and the prices start afresh on `backdrop`: no colour in force is known.
void AnsiPort::DrawOn(Backdrop backdrop) {
  backdrop_ = backdrop;
  emitter_ = AnsiEmitter(columns_, backdrop);
  prices_ = AnsiPrices(columns_, backdrop);
}

bool AnsiPort::Show(const ScreenUpdate& update) {
  for (int bell = 0; bell < update.bells; ++bell) {
    emitter_.Bell();
  }
  for (int row = 0; row < update.scrolled_rows; ++row) {
    emitter_.ScrollUp(Position{1, rows_}, update.scroll_attribute);
  }
  if (update.clear) {
    emitter_.ClearScreen(update.clear_attribute);
  }
  for (const CellRun& run : update.runs) {
    PutRun(run);
  }
  emitter_.MoveCursor(update.cursor);
  const std::string bytes = emitter_.TakeOutput();
  return bytes.empty() || terminal_.Write(bytes);
}

// Plain characters in one colour that end before the last column go out as one piece of text.
void AnsiPort::PutRun(const CellRun& run) {
  const std::size_t count = run.cells.size();
  if (run.erase) {
    emitter_.EraseInRow(run.start, static_cast<int>(count), run.cells.front().attribute);
    return;
  }
  const auto last_column = static_cast<std::size_t>(emitter_.Columns());
  std::size_t index = 0;
  while (index < count) {
    const Cell& first = run.cells[index];
    const Position at{run.start.column + static_cast<int>(index), run.start.row};
    std::size_t end = index;
    std::string text;
    while (end < count && IsPlain(run.cells[end]) && run.cells[end].attribute == first.attribute &&
           static_cast<std::size_t>(at.column) + (end - index) < last_column) {
      text += static_cast<char>(run.cells[end].character);
      ++end;
    }
    if (end == index) {
      emitter_.PutCharacter(at, first.character, first.attribute);
      ++index;
    } else {
      emitter_.PutPlainText(at, text, first.attribute);
      index = end;
    }
  }
}

// Waits without end for bytes, and only as long as the start of a key sequence may wait for the
// rest of it; a stop and continue leave the terminal's screen and colours unknown. A light
// background told after the start's wait turns the screen black from now on: it is shown whole
// again, and the keys decoded with the answer wait for the next read.
KeyInput AnsiPort::ReadKeys() {
  while (keys_.empty()) {
    const bool sequence_started = !input_.empty();
    ReadResult read =
        terminal_.Read(sequence_started ? std::optional(kSequenceTimeout) : std::nullopt);
    switch (read.status) {
      case ReadStatus::kBytes:
      case ReadStatus::kTimeout:
        input_ += read.bytes;
        if (Decode(read.status == ReadStatus::kTimeout).turned_black) {
          return KeyInput{InputStatus::kResumed, {}};
        }
        break;
      case ReadStatus::kInterrupted:
        return KeyInput{InputStatus::kInterrupted, {}};
      case ReadStatus::kResumed:
        DrawOn(backdrop_);
        return KeyInput{InputStatus::kResumed, {}};
      case ReadStatus::kClosed:
        return KeyInput{InputStatus::kClosed, {}};
    }
  }
  return KeyInput{InputStatus::kKeys, std::exchange(keys_, {})};
}

AnsiPort::Heard AnsiPort::Decode(bool settle) {
  const DecodeResult decoded = DecodeKeys(input_, settle);
  input_.erase(0, decoded.consumed);
  keys_.insert(keys_.end(), decoded.keys.begin(), decoded.keys.end());
  Heard heard;
  for (const TerminalAnswer answer : decoded.answers) {
    if (answer == TerminalAnswer::kDeviceAttributes) {
      heard.device_attributes = true;
    } else if (answer == TerminalAnswer::kLightBackground && backdrop_ != Backdrop::kBlack) {
      DrawOn(Backdrop::kBlack);
      heard.turned_black = true;
    }
  }
  return heard;
}

void AnsiPort::DiscardInput() {
  input_.clear();
  keys_.clear();
  terminal_.DiscardInput();
}

}  // namespace console
