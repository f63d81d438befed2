#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "console/console.hpp"
#include "console/platform_port.hpp"
#include "unit/fake_program_end.hpp"

// What the console does in the scenes its tests share: the cell-level tests (console_test.cpp)
// check the screen each leaves on a fake platform port, the ANSI port's tests
// (posix/console_bytes_test.cpp) the bytes it sends. A scene that scripts input takes a rig with
// `console` and the fake's own means: Type, HangUp, Interrupt, Resume, FailOutput, LeaveToOthers
// and PressBreakKey.

namespace console_test::scenes {

using std::chrono::milliseconds;

// --- The screen's size ---

struct SizeCase {
  console::ScreenSize reported;
  console::ScreenSize used;
};

inline const SizeCase kSizeCases[] = {
    {{80, 25}, {80, 25}}, {{0, 0}, {80, 25}},    {{100, 30}, {100, 30}},
    {{0, 30}, {80, 30}},  {{132, 0}, {132, 25}}, {{1000, 65535}, {255, 255}},
};

// After a clear, moves to the last cell and then one column and one row past the screen.
inline void MoveToTheLastCellAndPastIt(console::Console& console, console::ScreenSize size) {
  console.ClearScreen();
  console.MoveCursor(static_cast<std::uint8_t>(size.columns), static_cast<std::uint8_t>(size.rows));
  console.MoveCursor(static_cast<std::uint8_t>(size.columns + 1), 1);
  console.MoveCursor(1, static_cast<std::uint8_t>(size.rows + 1));
  console.Pause(milliseconds{0});
}

// "ab" from the last column of row 1.
inline void PutLineFromTheLastColumn(console::Console& console, int columns) {
  console.MoveCursor(static_cast<std::uint8_t>(columns), 1);
  console.PutLine("ab");
  console.Pause(milliseconds{0});
}

// --- Output that fails ---

inline const std::pair<const char*, void (*)(console::Console&)> kWaits[] = {
    {"pause", [](console::Console& console) { console.Pause(milliseconds{500}); }},
    {"key", [](console::Console& console) { console.GetKey(); }},
};

// On an opened console whose output fails from now on, with a key typed: a line, which gathers
// without anything shown. Its exit code, none.
template <typename Rig>
std::optional<int> PutLineThatCannotBeShown(Rig& rig) {
  rig.FailOutput();
  rig.Type("k");
  return ExitCodeOf([&] { rig.console.PutLine("lost"); });
}

// --- Lines ---

// "keep" on row 6, shown; then a line of 80 characters from (1, 5).
inline void PutKeptRow(console::Console& console) {
  console.MoveCursor(1, 6);
  console.PutLine("keep");
  console.Pause(milliseconds{0});
}

inline void PutLineOf80(console::Console& console) {
  console.MoveCursor(1, 5);
  console.PutLine(std::string(80, 'x'));
  console.Pause(milliseconds{0});
}

// A line in the bottom right cell, whose line end scrolls twice over blanks.
inline void PutLineInTheBottomRightCell(console::Console& console) {
  console.MoveCursor(80, 25);
  console.PutLine("Z");
  console.Pause(milliseconds{0});
}

// --- Clears in colour ---

// Old text in the colour in force at start, shown with yellow in force; then a clear in yellow
// and a new line.
inline void PutOldTextThenTakeYellow(console::Console& console) {
  console.PutLine("old text");
  console.SetForeground(14);
  console.Pause(milliseconds{0});
}

inline void ClearAndPutNewLine(console::Console& console) {
  console.ClearScreen();
  console.PutLine("new");
  console.Pause(milliseconds{0});
}

// Ten green rows and a yellow message, then the rows again from a clear without the message,
// which comes back as a difference that leaves the message's yellow in force; then a clear in
// that colour and a line in light magenta.
inline void DrawRowsWithAMessageThenWithout(console::Console& console) {
  const auto draw_rows = [&] {
    console.SetForeground(2);
    for (int row = 1; row <= 10; ++row) {
      console.PutLine("a row of the screen");
    }
  };
  draw_rows();
  console.SetForeground(14);
  console.MoveCursor(20, 16);
  console.PutLine("message");
  console.Pause(milliseconds{0});
  console.ClearScreen();
  draw_rows();
  console.Pause(milliseconds{0});
}

inline void ClearAndPutNextInLightMagenta(console::Console& console) {
  console.ClearScreen();
  console.SetForeground(13);
  console.PutLine("next");
  console.Pause(milliseconds{0});
}

// --- A display that goes away ---

// A line, then the display goes away while a key is awaited. The key read's exit code.
template <typename Rig>
std::optional<int> LoseTheDisplayAtAKeyRead(Rig& rig) {
  rig.console.PutLine("before");
  rig.HangUp();
  return ExitCodeOf([&] { rig.console.GetKey(); });
}

// --- Stop and continue ---

// A screen with what a repaint can get wrong: colours, blink, a glyph, blanks within a line, the
// last column, a clear in colour, and the cursor away from the last output.
inline void DrawColourfulScreen(console::Console& console) {
  console.SetForeground(14);
  console.ClearScreen();
  console.SetForeground(5);
  console.MoveCursor(23, 8);
  console.PutLine("The  Title");
  console.SetForeground(30);
  console.PutLine("blinking \xb3 bar");
  console.SetForeground(2);
  console.MoveCursor(80, 3);
  console.PutLine("E");
  console.MoveCursor(31, 15);
}

// Two stops and continues, during each of which another program draws over the screen, while a
// key is awaited; then the key. The key read.
template <typename Rig>
std::uint8_t ContinueTwiceOverAnotherProgram(Rig& rig) {
  rig.Resume([&] { rig.LeaveToOthers(); });
  rig.Resume([&] { rig.LeaveToOthers(); });
  rig.Type("k");
  return rig.console.GetKey();
}

// --- Only what changed ---

// A menu's four green choices from a clear; shown first with a yellow message under it.
inline void DrawMenuChoices(console::Console& console) {
  console.ClearScreen();
  console.SetForeground(2);
  for (int row = 11; row <= 14; ++row) {
    console.MoveCursor(31, static_cast<std::uint8_t>(row));
    console.PutLine("(X) Choice");
  }
}

inline void DrawMenuChoicesWithAMessage(console::Console& console) {
  DrawMenuChoices(console);
  console.SetForeground(14);
  console.MoveCursor(33, 16);
  console.PutLine("INSTALLED");
  console.Pause(milliseconds{0});
}

// --- The break key ---

// A line, then the break key while a key is awaited, with more keys typed behind it. The key
// read's exit code.
template <typename Rig>
std::optional<int> BreakWhileWaitingWithKeysTypedAhead(Rig& rig) {
  rig.console.PutLine("prompt");
  rig.Interrupt([&] { rig.PressBreakKey(); });
  rig.Type("typed ahead");
  return ExitCodeOf([&] { rig.console.GetKey(); });
}

}  // namespace console_test::scenes
