// The console against a terminal emulator: random clears, cursor moves (off the screen too),
// colours 0 to 255, lines of any bytes, and stops and continues during which another program
// draws. Whenever the console has flushed (a pause, a wait for a key, the close), the emulator's
// cells, colours, blink and cursor must be the console's own picture of the screen, replayed here
// on a screen model of the same size by the same writing rule. An odd first byte starts the
// emulator full of another program's text in colours drawn from the second byte: until the first
// clear, each cell the console has not written (nor scrolled in) must still show that text, where
// the console's scrolls have moved it.

#include <vterm.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/break_flag.hpp"
#include "console/code_page_437.hpp"
#include "console/console.hpp"
#include "console/posix/ansi_port.hpp"
#include "console/posix/terminal_port.hpp"
#include "console/program_end.hpp"
#include "console/screen_model.hpp"

namespace {

using console::Position;

constexpr int kColumns = 80;
constexpr int kRows = 25;

// Whatever a shell and another program leave on the screen while the console is stopped: text
// with a background, reverse video, blink and a colour still in force, the cursor elsewhere.
constexpr std::string_view kOtherProgram =
    "\x1b[7;9H\x1b[44;31;5;7m[1]+ Stopped\r\n$ fg\x1b[2;70H\xe2\x96\x88x";

// The palette index an emulator reports for each colour number of the console (its SGR code is
// 30 + index below 8, 90 + index - 8 above).
constexpr std::array<int, 16> kPaletteIndex = {0, 4,  2,  6,  1, 5,  3,  7,
                                               8, 12, 10, 14, 9, 13, 11, 15};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "console fuzz: %s\n", what.c_str());
  std::abort();
}

std::string PlaceOf(int column, int row) {
  return "at column " + std::to_string(column) + ", row " + std::to_string(row);
}

std::string PlaceOf(Position at) { return PlaceOf(at.column, at.row); }

std::string Hex(std::uint32_t code_point) {
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "U+%04X", static_cast<unsigned>(code_point));
  return text.data();
}

// The code point of the glyph the console sends for each byte, decoded once from its UTF-8.
std::uint32_t DecodeUtf8(std::string_view glyph) {
  const auto byte = [&](std::size_t index) { return static_cast<std::uint8_t>(glyph[index]); };
  switch (glyph.size()) {
    case 1:
      return byte(0);
    case 2:
      return (byte(0) & 0x1FU) << 6 | (byte(1) & 0x3FU);
    default:
      return (byte(0) & 0x0FU) << 12 | (byte(1) & 0x3FU) << 6 | (byte(2) & 0x3FU);
  }
}

std::uint32_t CodePointOf(std::uint8_t character) {
  static const std::array<std::uint32_t, 256> kCodePoints = [] {
    std::array<std::uint32_t, 256> code_points{};
    for (std::size_t byte = 0; byte < code_points.size(); ++byte) {
      code_points.at(byte) = DecodeUtf8(console::GlyphOf(static_cast<std::uint8_t>(byte)));
    }
    return code_points;
  }();
  return kCodePoints.at(character);
}

// A cell of another program's text: its glyph and its palette colours.
struct ForeignCell {
  std::uint32_t glyph;
  int foreground;
  int background;
};

// What another program left on the screen, cell by cell; empty where the console has drawn.
using ForeignScreen = std::vector<std::optional<ForeignCell>>;

// libvterm at 80 by 25, fed every byte the console writes.
class Emulator {
 public:
  Emulator() : vt_(vterm_new(kRows, kColumns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

  void RequireShows(const console::ScreenModel& model, const ForeignScreen& foreign) const {
    RequireCells(model, foreign);
    RequireCursor(model);
  }

  void RequireCells(const console::ScreenModel& model, const ForeignScreen& foreign) const {
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        const Position at{column, row};
        const std::optional<ForeignCell>& left = foreign.at(console::CellIndex(at, kColumns));
        if (left) {
          RequireForeign(at, *left);
        } else {
          RequireCell(at, model.CellAt(at), at == model.Cursor());
        }
      }
    }
  }

  void RequireCursor(const console::ScreenModel& model) const {
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &cursor);
    if (!(Position{cursor.col + 1, cursor.row + 1} == model.Cursor())) {
      Fail("the cursor is " + PlaceOf(cursor.col + 1, cursor.row + 1) + ", the model's " +
           PlaceOf(model.Cursor().column, model.Cursor().row));
    }
  }

 private:
  // A blank looks the same in every colour but under the cursor, which some terminals draw in its
  // cell's colour (the emulator erases in the foreground in force, as they do); no cell may show a
  // background or reverse video.
  void RequireCell(Position at, const console::Cell& wanted, bool under_cursor) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{at.row - 1, at.column - 1}, &cell);
    const std::uint32_t glyph = GlyphIn(cell);
    const std::uint32_t wanted_glyph = CodePointOf(wanted.character);
    if (cell.width != 1 || cell.chars[1] != 0 || glyph != wanted_glyph) {
      Fail(PlaceOf(at) + " the glyph is " + Hex(glyph) + " (" + std::to_string(cell.width) +
           " wide), the model's " + Hex(wanted_glyph) + " (byte " +
           std::to_string(wanted.character) + ")");
    }
    if (!VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) || cell.attrs.reverse != 0) {
      Fail(PlaceOf(at) + " shows a background or reverse video");
    }
    if (wanted_glyph == ' ' && !under_cursor) {
      return;
    }
    if (ForegroundOf(cell) != ForegroundOf(wanted.attribute)) {
      Fail(PlaceOf(at) + " the foreground is " + std::to_string(ForegroundOf(cell)) +
           ", the model's " + std::to_string(ForegroundOf(wanted.attribute)));
    }
    if (wanted_glyph == ' ') {
      return;  // an erased blank keeps no blink
    }
    if ((cell.attrs.blink != 0) != wanted.attribute.blink) {
      Fail(PlaceOf(at) + " the blink is " + std::to_string(cell.attrs.blink) + ", not the model's");
    }
  }

  void RequireForeign(Position at, const ForeignCell& left) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{at.row - 1, at.column - 1}, &cell);
    if (GlyphIn(cell) != left.glyph || ForegroundOf(cell) != left.foreground ||
        BackgroundOf(cell) != left.background) {
      Fail(PlaceOf(at) + " another program's " + Hex(left.glyph) + " is gone: it shows " +
           Hex(GlyphIn(cell)));
    }
  }

  // An empty cell shows as a blank.
  static std::uint32_t GlyphIn(const VTermScreenCell& cell) {
    return cell.chars[0] == 0 ? ' ' : cell.chars[0];
  }

  // The palette index, -1 for the default foreground, -2 for a colour given in RGB.
  static int ForegroundOf(const VTermScreenCell& cell) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) {
      return -1;
    }
    return VTERM_COLOR_IS_INDEXED(&cell.fg) ? cell.fg.indexed.idx : -2;
  }
  static int BackgroundOf(const VTermScreenCell& cell) {
    if (VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) {
      return -1;
    }
    return VTERM_COLOR_IS_INDEXED(&cell.bg) ? cell.bg.indexed.idx : -2;
  }
  static int ForegroundOf(const console::Attribute& attribute) {
    return attribute.foreground ? kPaletteIndex.at(*attribute.foreground) : -1;
  }

  VTerm* vt_;
  VTermScreen* screen_;
};

// The terminal under the console: writes go to the emulator, and each read, the console having
// flushed before it waits, first checks the emulator against the model and what another program
// left. Reads hand out what ScheduleContinue put there; after a continue the console draws every
// cell.
class EmulatedTerminal : public console::TerminalPort {
 public:
  EmulatedTerminal(Emulator& emulator, const console::ScreenModel& model, ForeignScreen& foreign)
      : emulator_(emulator), model_(model), foreign_(foreign) {}

  // A stop and continue, during which another program draws, then a key.
  void ScheduleContinue() {
    script_.push_back(console::ReadResult{console::ReadStatus::kResumed, {}});
    script_.push_back(console::ReadResult{console::ReadStatus::kBytes, "k"});
  }

  void Open() override {}
  void Close() override {}
  // The start's questions are answered at once, as a terminal that knows only the device
  // attributes answers them; they show nothing.
  bool Write(std::string_view bytes) override {
    if (bytes.find(console::kDeviceAttributesQuestion) != std::string_view::npos) {
      answer_ = "\x1b[?62;22c";
      return true;
    }
    emulator_.Feed(bytes);
    wrote_any_ = true;
    return true;
  }
  console::ReadResult Read(std::optional<std::chrono::milliseconds> /*timeout*/) override {
    if (!answer_.empty()) {
      return console::ReadResult{console::ReadStatus::kBytes, std::exchange(answer_, {})};
    }
    emulator_.RequireShows(model_, foreign_);
    if (script_.empty()) {
      Fail("the console read more than was typed");
    }
    console::ReadResult result = script_.front();
    script_.pop_front();
    if (result.status == console::ReadStatus::kResumed) {
      emulator_.Feed(kOtherProgram);
      std::fill(foreign_.begin(), foreign_.end(), std::nullopt);
    }
    return result;
  }
  void DiscardInput() override { script_.clear(); }
  void Sleep(std::chrono::milliseconds /*duration*/) override {}
  console::ScreenSize Size() override { return console::ScreenSize{kColumns, kRows}; }

  bool WroteAny() const { return wrote_any_; }

 private:
  Emulator& emulator_;
  const console::ScreenModel& model_;
  ForeignScreen& foreign_;
  std::deque<console::ReadResult> script_;
  std::string answer_;
  bool wrote_any_ = false;
};

class NoEnd : public console::ProgramEnd {
 public:
  [[noreturn]] void EndProgram(int exit_code) override {
    Fail("the console ended the program with exit code " + std::to_string(exit_code));
  }
};

// The fuzz input read front to back; past its end every byte is 0.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return size_ == 0; }
  std::uint8_t Next() {
    if (size_ == 0) {
      return 0;
    }
    --size_;
    return *data_++;
  }
  std::string Take(std::size_t length) {
    std::string bytes;
    while (length-- > 0 && !Done()) {
      bytes += static_cast<char>(Next());
    }
    return bytes;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// Another program's text in every cell, each in a foreground of the 16 and the default
// background or one of the 8, drawn from `seed`; it leaves the cursor elsewhere and reverse video,
// blink and colours in force.
ForeignScreen FillWithOthersText(Emulator& emulator, std::uint8_t seed) {
  std::minstd_rand random(seed + 1U);
  const auto below = [&](unsigned bound) { return static_cast<int>(random() % bound); };
  ForeignScreen foreign;
  std::string bytes;
  for (int row = 1; row <= kRows; ++row) {
    bytes += "\x1b[" + std::to_string(row) + "H";
    for (int column = 1; column <= kColumns; ++column) {
      const int foreground = below(16);
      const int background = below(9) - 1;
      const auto glyph = static_cast<char>('!' + below('~' - '!' + 1));
      bytes += "\x1b[" + std::to_string(foreground < 8 ? 30 + foreground : 82 + foreground) + ";" +
               std::to_string(background < 0 ? 49 : 40 + background) + "m" + glyph;
      foreign.emplace_back(ForeignCell{static_cast<std::uint32_t>(glyph), foreground, background});
    }
  }
  emulator.Feed(bytes + "\x1b[13;40H\x1b[5;7;31;44m");
  return foreign;
}

// One console over the ANSI port over the emulated terminal, and the model it should show.
class Session {
 public:
  explicit Session(Input& input) {
    if (input.Next() % 2U != 0) {
      foreign_ = FillWithOthersText(emulator_, input.Next());
    }
    console_.OpenConsole();
  }

  void RunOne(Input& input) {
    switch (input.Next() % 6) {
      case 0:
        console_.ClearScreen();
        model_.Clear();
        std::fill(foreign_.begin(), foreign_.end(), std::nullopt);
        break;
      case 1:
        Move(input);
        break;
      case 2:
        Colour(input.Next());
        break;
      case 3:
        PutLine(input);
        break;
      case 4:
        Flush();
        break;
      default:
        StopAndContinue();
    }
  }

  // A console that has shown nothing and has only a cursor position to show leaves the terminal
  // untouched, its cursor too.
  void Close() {
    console_.CloseConsole();
    emulator_.RequireCells(model_, foreign_);
    if (terminal_.WroteAny()) {
      emulator_.RequireCursor(model_);
    }
  }

 private:
  void Move(Input& input) {
    const std::uint8_t column = input.Next();
    const std::uint8_t row = input.Next();
    console_.MoveCursor(column, row);
    model_.MoveCursor(Position{column, row});
  }

  void Colour(std::uint8_t colour) {
    console_.SetForeground(colour);
    model_.SetAttribute(console::AttributeOfColour(colour));
  }

  // Up to 511 bytes, and the line end the console adds.
  void PutLine(Input& input) {
    const std::size_t low = input.Next();
    const std::size_t high = input.Next() % 2U;
    const std::size_t length = low + high * 256U;
    const std::string text = input.Take(length);
    console_.PutLine(text);
    for (const char byte : text + "\r\n") {
      model_.Write(static_cast<std::uint8_t>(byte));
    }
    TakeOthersTextOver();
  }

  // What the line scrolled moved up, and what it wrote is the console's.
  void TakeOthersTextOver() {
    const console::ScreenDamage& damage = model_.Damage();
    const auto shift = static_cast<std::ptrdiff_t>(std::min(damage.scrolls, kRows)) *
                       static_cast<std::ptrdiff_t>(kColumns);
    std::move(foreign_.begin() + shift, foreign_.end(), foreign_.begin());
    std::fill(foreign_.end() - shift, foreign_.end(), std::nullopt);
    for (std::size_t cell = 0; cell < foreign_.size(); ++cell) {
      if (damage.written[cell]) {
        foreign_[cell].reset();
      }
    }
    model_.ForgetDamage();
  }

  void Flush() {
    console_.Pause(std::chrono::milliseconds{0});
    emulator_.RequireShows(model_, foreign_);
  }

  void StopAndContinue() {
    terminal_.ScheduleContinue();
    if (console_.GetKey() != 'k') {
      Fail("the key after the continue is not the one typed");
    }
  }

  Emulator emulator_;
  console::ScreenModel model_{kColumns, kRows, console::Attribute{}};
  ForeignScreen foreign_ = ForeignScreen(static_cast<std::size_t>(kColumns * kRows));
  EmulatedTerminal terminal_{emulator_, model_, foreign_};
  console::AnsiPort port_{terminal_};
  console::BreakFlag break_flag_;
  NoEnd end_;
  console::Console console_{port_, break_flag_, end_};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  Session session(input);
  while (!input.Done()) {
    session.RunOne(input);
  }
  session.Close();
  return 0;
}
