#include "console/console.hpp"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "console/key_queue.hpp"
#include "console/line_editor.hpp"
#include "console/screen_model.hpp"
#include "console/shown_screen.hpp"

namespace console {
namespace {

constexpr ScreenSize kAssumedSize{};
constexpr std::size_t kPieceLength = 128;  // line output between two break checks
// What GetKey holds when the break key woke its wait with no key queued. The break check that
// follows ends the program, so it is never returned.
constexpr std::uint8_t kNoKeyAtBreak = 3;
constexpr std::string_view kBreakMessage = "^C\r\n";
constexpr std::string_view kLineEnd = "\r\n";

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
  State(PlatformPort& platform, BreakFlag& break_key, ProgramEnd& program_end)
      : port(platform), break_flag(break_key), end(program_end) {}

  PlatformPort& port;
  BreakFlag& break_flag;
  ProgramEnd& end;

  ScreenModel screen{kAssumedSize.columns, kAssumedSize.rows, Attribute{}};
  ShownScreen shown{kAssumedSize.columns, kAssumedSize.rows, port.Prices()};
  KeyQueue keys;
  LineBuffer line_buffer;
  bool open = false;

  void WriteBytes(std::string_view bytes);
  void Present();
  void CheckBreak();
  void DiscardKeys();
  void AwaitKey();
  void ReadInput();
  void EndWithGoneTerminal();
};

// Plain text within a row takes the short way through the model; everything else goes byte by
// byte through the writing rule.
void Console::State::WriteBytes(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t run = screen.PlainRunLength(bytes);
    if (run == 0) {
      screen.Write(static_cast<std::uint8_t>(bytes.front()));
      bytes.remove_prefix(1);
      continue;
    }
    screen.WritePlainRun(bytes.substr(0, run));
    bytes.remove_prefix(run);
  }
}

// Sends what turns the platform's screen into the model's, its cursor included.
void Console::State::Present() {
  const std::optional<ScreenUpdate> update = shown.UpdateTo(screen);
  if (update && !port.Show(*update)) {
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
  end.EndProgram(kInterruptExitCode);
}

void Console::State::DiscardKeys() {
  keys.Clear();
  port.DiscardInput();
}

// Shows the screen, then waits until a key is there or the break key was pressed.
void Console::State::AwaitKey() {
  Present();
  while (keys.Empty() && !break_flag.IsSet()) {
    ReadInput();
  }
}

void Console::State::ReadInput() {
  const KeyInput input = port.ReadKeys();
  switch (input.status) {
    case InputStatus::kKeys:
      keys.Push(input.keys);
      break;
    case InputStatus::kInterrupted:
      break;
    case InputStatus::kResumed:
      shown.Forget();
      Present();
      break;
    case InputStatus::kClosed:
      EndWithGoneTerminal();
  }
}

// With the display gone nothing more can be shown, so nothing more is sent.
void Console::State::EndWithGoneTerminal() { end.EndProgram(kInterruptExitCode); }

Console::Console(PlatformPort& port, BreakFlag& break_flag, ProgramEnd& end)
    : state_(std::make_unique<State>(port, break_flag, end)) {}

Console::~Console() = default;

// The model starts at (1,1) with nothing of the platform's screen known: the first output places
// the cursor explicitly. Nothing is written here.
std::optional<PortFailure> Console::OpenConsole() {
  State& state = *state_;
  if (std::optional<PortFailure> failure = state.port.Open()) {
    return failure;
  }
  const ScreenSize size = SizeOrAssumed(state.port.Size());
  state.screen = ScreenModel(size.columns, size.rows, Attribute{});
  state.shown = ShownScreen(size.columns, size.rows, state.port.Prices());
  state.break_flag.Take();
  state.keys.Clear();
  state.open = true;
  return std::nullopt;
}

// A clear and a move go out with the lines before the next wait; the platform's cursor is where
// the model's is whenever the program waits.
void Console::ClearScreen() { state_->screen.Clear(); }

void Console::MoveCursor(std::uint8_t column, std::uint8_t row) {
  state_->screen.MoveCursor(Position{column, row});
}

void Console::SetForeground(std::uint8_t colour) {
  state_->screen.SetAttribute(AttributeOfColour(colour));
}

// Lines gather until the program next waits (for a key or a pause) or ends, so that a whole
// screen leaves at once; nothing runs in between that could keep them from the operator.
// A break seen after a piece cuts the line there, the break message following in the same update.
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

// A pending scan code is the result at once; the screen drawn since is shown at the next wait,
// so a screen drawn twice for one key goes out once.
std::uint8_t Console::GetKey() {
  State& state = *state_;
  if (!state.keys.HasPendingScan()) {
    state.AwaitKey();
  }
  const std::uint8_t key = state.keys.Empty() ? kNoKeyAtBreak : state.keys.Take();
  state.CheckBreak();
  return key;
}

std::string Console::GetLine() {
  State& state = *state_;
  LineEditor editor(state.line_buffer);
  while (!editor.Done()) {
    state.keys.DropPendingScan();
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

// Called on the way out, so it never ends the program itself, even when the display is gone. A
// console that has shown nothing and has nothing to show leaves the display untouched.
void Console::CloseConsole() {
  State& state = *state_;
  if (!state.open) {
    return;
  }
  state.open = false;
  const bool shown_before = state.shown.ShownAnything();
  const std::optional<ScreenUpdate> update = state.shown.UpdateTo(state.screen);
  if (update && (shown_before || !update->OnlyMovesTheCursor())) {
    state.port.Show(*update);
  }
  state.port.Close();
}

}  // namespace console
