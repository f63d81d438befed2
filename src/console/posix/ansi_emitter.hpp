#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/screen_model.hpp"

namespace console {

// Where the terminal's own cursor stands, as far as the bytes sent so far tell.
struct TerminalCursor {
  Position position;
  // Just wrote the last column: terminals differ on what comes next (most defer the wrap), so
  // from here only a carriage return or an absolute move is trusted.
  bool after_last_column = false;
};

// The fewest bytes that take the terminal's cursor from `from` (unknown: empty) to `to`.
std::string CursorMove(const std::optional<TerminalCursor>& from, Position to);

// What every cell is drawn on: the terminal's own background, or the PC's black where the
// terminal's own is light and would leave the yellow, the light green and the green unreadable.
enum class Backdrop { kTerminals, kBlack };

// The bytes that put the colours `to` in force where `from` are (unknown: empty, reset first to
// `backdrop`).
std::string ColourChange(const std::optional<Attribute>& from, const Attribute& to,
                         Backdrop backdrop);

inline constexpr std::string_view kResetColours = "\x1b[m";
inline constexpr std::string_view kResetColoursOnBlack = "\x1b[0;40m";
// The questions the port asks at the start: the terminal's background colour, then the device
// attributes, which every terminal answers, and answers after the colour where it knows that.
inline constexpr std::string_view kBackgroundQuestion = "\x1b]11;?\x1b\\";
inline constexpr std::string_view kDeviceAttributesQuestion = "\x1b[c";
inline constexpr std::string_view kEraseScreen = "\x1b[2J";
inline constexpr std::string_view kEraseToRowEnd = "\x1b[K";
inline constexpr std::string_view kEraseFromRowStart = "\x1b[1K";

// Turns the changes of the screen model into bytes for an ANSI terminal, sending a colour or a
// cursor move only when the terminal does not already show it.
//
// Every escape sequence the program sends (ESC is byte 27, CSI is ESC [, OSC is ESC ], and ST,
// the string terminator, is ESC and a backslash):
//   OSC 11;? ST      ask for the background colour, once at the start (AnsiPort)
//   CSI c            ask for the device attributes, right after it
//   CSI m            reset all colours and modes, once, before the first character or clear, and
//                    once more as the last bytes on every way out (PutBackPen) and before a stop
//   CSI 0;40 m       the same on a light terminal, with the black background set (Backdrop)
//   CSI <n> m        foreground (30-37, 90-97, 39 the default) and blink (5 on, 25 off); when both
//                    change they share one sequence: CSI <fg>;5 m
//   CSI 2 J          erase the whole screen (cursor stays)
//   CSI K, CSI 1 K   erase the cursor's row from the cursor to its end, or from its start to the
//                    cursor (cursor stays)
//   CSI H            cursor to (1,1); CSI <r> H to (1,r); CSI ;<c> H to (c,1); CSI <r>;<c> H
//   CSI A, CSI <n> A cursor up; B down; C right; D left (n omitted when 1)
// and the control bytes CR (column 1), LF (one row down, scrolling on the bottom row), BS (one
// column left) and BEL (the beep). Characters 32 to 126 go out as themselves; every other byte
// shown as a character goes out as its code page 437 glyph in UTF-8, never as a control code.
class AnsiEmitter {
 public:
  explicit AnsiEmitter(int columns, Backdrop backdrop = Backdrop::kTerminals)
      : columns_(columns), backdrop_(backdrop) {}

  void PutCharacter(Position cell, std::uint8_t character, const Attribute& attribute);
  // Characters 32 to 126 from `cell` on that end before the row's last column.
  void PutPlainText(Position cell, std::string_view text, const Attribute& attribute);
  // The model scrolled up one row, bringing in a row in `attribute`, and its cursor, on the bottom
  // row, is now `cursor`.
  void ScrollUp(Position cursor, const Attribute& attribute);
  void Bell() { out_ += '\a'; }
  // Blanks every cell in `attribute`, which some terminals also give the cursor over a blank.
  void ClearScreen(const Attribute& attribute);
  // Blanks `count` cells from `first` on in `attribute`; they reach the row's end or start at its
  // first column.
  void EraseInRow(Position first, int count, const Attribute& attribute);
  void MoveCursor(Position to);

  int Columns() const { return columns_; }

  // The bytes built since the last call.
  std::string TakeOutput();

 private:
  void PrepareCell(Position cell, const Attribute& attribute);
  void EnsureKnownColours();
  void SetAttribute(const Attribute& attribute);

  int columns_;
  Backdrop backdrop_;
  std::string out_;
  std::optional<Attribute> shown_attribute_;  // empty: the terminal's state is not known yet
  std::optional<TerminalCursor> cursor_;      // empty: not known yet
};

}  // namespace console
