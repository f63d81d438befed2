#include "console/posix/ansi_port.hpp"

#include <cstddef>
#include <optional>

#include "console/code_page_437.hpp"
#include "console/posix/key_decoder.hpp"
#include "console/system_error_failure.hpp"

namespace console {
namespace {

bool IsPlain(const Cell& cell) { return IsPlainAscii(cell.character); }

}  // namespace

// The terminal cannot tell its cursor position or colours: the emitter starts knowing neither.
std::optional<PortFailure> AnsiPort::Open() {
  try {
    terminal_.Open();
  } catch (const std::system_error& error) {
    return PortFailureOf(error);
  }
  const ScreenSize size = terminal_.Size();
  const int columns = size.columns > 0 ? size.columns : ScreenSize{}.columns;
  emitter_ = AnsiEmitter(columns);
  prices_ = AnsiPrices(columns);
  rows_ = size.rows > 0 ? size.rows : ScreenSize{}.rows;
  input_.clear();
  return std::nullopt;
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
// rest of it; a stop and continue leave the terminal's screen and colours unknown.
KeyInput AnsiPort::ReadKeys() {
  KeyInput result;
  while (result.keys.empty()) {
    const bool sequence_started = !input_.empty();
    ReadResult read =
        terminal_.Read(sequence_started ? std::optional(kSequenceTimeout) : std::nullopt);
    switch (read.status) {
      case ReadStatus::kBytes:
        input_ += read.bytes;
        Decode(result, false);
        break;
      case ReadStatus::kTimeout:
        Decode(result, true);
        break;
      case ReadStatus::kInterrupted:
        return KeyInput{InputStatus::kInterrupted, {}};
      case ReadStatus::kResumed:
        emitter_ = AnsiEmitter(emitter_.Columns());
        return KeyInput{InputStatus::kResumed, {}};
      case ReadStatus::kClosed:
        return KeyInput{InputStatus::kClosed, {}};
    }
  }
  result.status = InputStatus::kKeys;
  return result;
}

void AnsiPort::Decode(KeyInput& result, bool settle) {
  const DecodeResult decoded = DecodeKeys(input_, settle);
  input_.erase(0, decoded.consumed);
  result.keys.insert(result.keys.end(), decoded.keys.begin(), decoded.keys.end());
}

void AnsiPort::DiscardInput() {
  input_.clear();
  terminal_.DiscardInput();
}

}  // namespace console
