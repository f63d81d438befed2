#include "console/console.hpp"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/line_editor.hpp"
#include "console/posix/ansi_emitter.hpp"
#include "console/posix/key_decoder.hpp"
#include "console/screen_model.hpp"

namespace console {
namespace {

constexpr ScreenSize kAssumedSize{80, 25};
constexpr std::size_t kPieceLength = 128;  // line output between two break checks
constexpr std::uint8_t kBreakKey = 3;
constexpr std::string_view kBreakMessage = "^C\r\n";
constexpr std::string_view kLineEnd = "\r\n";
constexpr int kStopExitCode = 255;  // after the break key, and when the terminal goes away

// Positions are 8-bit, so no screen needs more than 255 columns or rows; a larger report (or a
// bogus one) would only cost memory for cells that nothing can address.
constexpr int kLargestSide = 255;

int SideOrAssumed(int reported, int assumed) {
  return reported > 0 ? std::min(reported, kLargestSide) : assumed;
}

ScreenSize SizeOrAssumed(ScreenSize reported) {
  return ScreenSize{SideOrAssumed(reported.columns, kAssumedSize.columns),
                    SideOrAssumed(reported.rows, kAssumedSize.rows)};
}

}  // namespace

struct Console::State {
  State(TerminalPort& terminal, BreakFlag& break_key, ProgramEnd& program_end)
      : port(terminal), break_flag(break_key), end(program_end) {}

  TerminalPort& port;
  BreakFlag& break_flag;
  ProgramEnd& end;

  ScreenModel screen{kAssumedSize.columns, kAssumedSize.rows, Attribute{}};
  AnsiEmitter emitter{kAssumedSize.columns};
  std::string input;       // bytes read and not yet decoded: the start of a key sequence
  std::deque<PcKey> keys;  // keys decoded and not yet taken
  std::uint8_t pending_scan = 0;
  LineBuffer line_buffer;
  bool open = false;

  void WriteBytes(std::string_view bytes);
  void WriteByte(std::uint8_t byte);
  void Present();
  void Flush();
  void CheckBreak();
  void DiscardKeys();
  PcKey NextKey();
  void ReadInput();
  void DecodeInput(bool settle);
  void Repaint();
  void RepaintRow(int row);
  void EndWithGoneTerminal();
};

// Plain text within a row takes the short way through the model and the emitter; everything
// else goes byte by byte through the writing rule.
void Console::State::WriteBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t run = screen.PlainRunLength(bytes);
    if (run == 0) {
      WriteByte(static_cast<std::uint8_t>(bytes.front()));
      bytes.remove_prefix(1);
      continue;
    }
    const Position start = screen.Cursor();
    screen.WritePlainRun(bytes.substr(0, run));
    emitter.PutPlainText(start, bytes.substr(0, run), screen.CurrentAttribute());
    bytes.remove_prefix(run);
  }
}

void Console::State::WriteByte(std::uint8_t byte) {
  const WriteEffect effect = screen.Write(byte);
  if (effect.bell) {
    emitter.Bell();
  }
  if (effect.written) {
    emitter.PutCharacter(*effect.written, byte, screen.CurrentAttribute());
  }
  if (effect.scrolled) {
    emitter.ScrollUp(screen.Cursor());
  }
}

// Brings the terminal's cursor to the model's and sends everything built so far.
void Console::State::Present() {
  emitter.MoveCursor(screen.Cursor());
  Flush();
}

void Console::State::Flush() {
  if (emitter.PendingOutput().empty()) {
    return;
  }
  if (!port.Write(emitter.TakeOutput())) {
    EndWithGoneTerminal();
  }
}

void Console::State::CheckBreak() {
  if (!break_flag.Take()) {
    return;
  }
  DiscardKeys();
  WriteBytes(kBreakMessage);
  Present();
  end.EndProgram(kStopExitCode);
}

void Console::State::DiscardKeys() {
  input.clear();
  keys.clear();
  pending_scan = 0;
  port.DiscardInput();
}

// The next key typed; the break key while waiting arrives as the character 3.
PcKey Console::State::NextKey() {
  Present();
  while (keys.empty()) {
    if (break_flag.IsSet()) {
      return PcKey::Char(kBreakKey);
    }
    ReadInput();
  }
  const PcKey key = keys.front();
  keys.pop_front();
  return key;
}

// Waits for input without end, or only as long as the start of a key sequence may wait for the
// rest of it.
void Console::State::ReadInput() {
  const bool sequence_started = !input.empty();
  const ReadResult result =
      port.Read(sequence_started ? std::optional(kSequenceTimeout) : std::nullopt);
  switch (result.status) {
    case ReadStatus::kBytes:
      input += result.bytes;
      DecodeInput(false);
      break;
    case ReadStatus::kTimeout:
      if (sequence_started) {
        DecodeInput(true);
      }
      break;
    case ReadStatus::kInterrupted:
      break;
    case ReadStatus::kResumed:
      Repaint();
      break;
    case ReadStatus::kClosed:
      EndWithGoneTerminal();
  }
}

void Console::State::DecodeInput(bool settle) {
  const DecodeResult decoded = DecodeKeys(input, settle);
  input.erase(0, decoded.consumed);
  keys.insert(keys.end(), decoded.keys.begin(), decoded.keys.end());
}

// After a stop the terminal shows what other programs left, in their colours, with its cursor
// anywhere: a fresh emitter knows none of it and draws the model whole on a cleared screen.
void Console::State::Repaint() {
  emitter = AnsiEmitter(screen.Columns());
  emitter.ClearScreen();
  for (int row = 1; row <= screen.Rows(); ++row) {
    RepaintRow(row);
  }
  Present();
}

// A blank looks the same in every attribute, since the background never changes, so only the
// stretch from the row's first to its last other character is drawn, blanks within it included.
void Console::State::RepaintRow(int row) {
  const auto blank = [&](int column) {
    return screen.CellAt(Position{column, row}).character == ' ';
  };
  int first = 1;
  int last = screen.Columns();
  while (first <= last && blank(first)) {
    ++first;
  }
  while (last > first && blank(last)) {
    --last;
  }
  for (int column = first; column <= last; ++column) {
    const Position at{column, row};
    const Cell& cell = screen.CellAt(at);
    emitter.PutCharacter(at, cell.character, cell.attribute);
  }
}

// With the terminal gone nothing more can be shown, so nothing more is sent.
void Console::State::EndWithGoneTerminal() {
  emitter.TakeOutput();
  end.EndProgram(kStopExitCode);
}

Console::Console(TerminalPort& port, BreakFlag& break_flag, ProgramEnd& end)
    : state_(std::make_unique<State>(port, break_flag, end)) {}

Console::~Console() = default;

// The terminal cannot tell its cursor position, so the model starts at (1,1) and the terminal's
// cursor counts as unknown: the first output places it explicitly. Nothing is written here.
void Console::OpenConsole() {
  State& state = *state_;
  state.port.Open();
  const ScreenSize size = SizeOrAssumed(state.port.Size());
  state.screen = ScreenModel(size.columns, size.rows, Attribute{});
  state.emitter = AnsiEmitter(size.columns);
  state.break_flag.Take();
  state.pending_scan = 0;
  state.open = true;
}

// A clear and a move go out with the lines before the next wait; the terminal's cursor is where
// the model's is whenever the program waits.
void Console::ClearScreen() {
  state_->screen.Clear();
  state_->emitter.ClearScreen();
}

void Console::MoveCursor(std::uint8_t column, std::uint8_t row) {
  state_->screen.MoveCursor(Position{column, row});
}

void Console::SetForeground(std::uint8_t colour) {
  state_->screen.SetAttribute(AttributeOfColour(colour));
}

// Lines gather until the program next waits (for a key or a pause) or ends, so that a whole
// screen leaves in one write; nothing runs in between that could keep them from the operator.
// A break seen after a piece cuts the line there, the break message following in the same write.
void Console::PutLine(std::string_view text) {
  State& state = *state_;
  std::string line(text);
  line += kLineEnd;
  const std::string_view all(line);
  for (std::size_t start = 0; start < all.size(); start += kPieceLength) {
    state.WriteBytes(all.substr(start, kPieceLength));
    state.CheckBreak();
  }
}

std::uint8_t Console::GetKey() {
  State& state = *state_;
  std::uint8_t result = state.pending_scan;
  if (result != 0) {
    state.pending_scan = 0;
  } else {
    const PcKey key = state.NextKey();
    result = key.code;
    state.pending_scan = key.IsExtended() ? key.scan : 0;
  }
  state.CheckBreak();
  return result;
}

std::string Console::GetLine() {
  State& state = *state_;
  LineEditor editor(state.line_buffer);
  while (!editor.Done()) {
    state.pending_scan = 0;
    state.WriteBytes(editor.Press(GetKey()));
  }
  return editor.Line();
}

void Console::Pause(std::chrono::milliseconds duration) {
  state_->Present();
  if (duration > std::chrono::milliseconds::zero()) {
    state_->port.Sleep(duration);
  }
}

// Called on the way out, so it never ends the program itself, even when the terminal is gone.
void Console::CloseConsole() {
  State& state = *state_;
  if (!state.open) {
    return;
  }
  state.open = false;
  // A console that has shown nothing leaves the terminal untouched.
  if (state.emitter.KnowsCursor() || !state.emitter.PendingOutput().empty()) {
    state.emitter.MoveCursor(state.screen.Cursor());
  }
  const std::string waiting = state.emitter.TakeOutput();
  if (!waiting.empty()) {
    state.port.Write(waiting);
  }
  state.port.Close();
}

}  // namespace console
