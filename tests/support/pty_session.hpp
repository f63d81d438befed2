#pragma once

#include <termios.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/far_end.hpp"
#include "support/pty_launch.hpp"

namespace testing_support {

// A cell of the emulated screen as the user sees it. Colours are the terminal's palette indexes,
// in its own order (1 red, 4 blue, 11 yellow), not the PC's colour numbers.
struct ScreenCell {
  std::u32string text;  // the character in the cell (U"" for an untouched blank)
  int foreground = -1;  // palette index 0 to 15, -1 for the terminal's default, -2 for RGB
  int background = -1;  // palette index 0 to 15, -1 for the terminal's default, -2 for RGB
  bool blink = false;
};

// The command line that a session runs when its options name none: each test program defines it
// for the build it tests (the installer itself, or the Windows exe under wine).
std::vector<std::string> ProgramUnderTest();

// Runs a program on a fresh pseudo-terminal and keeps an emulated screen of everything it writes.
// The questions for the background colour and the device attributes are answered as `far_end`
// would answer them; any other is answered by the emulator.
class PtySession {
 public:
  // Throws std::runtime_error naming the step and the system's reason when the program cannot be
  // started at all (a chdir, the change of user or the exec failed).
  explicit PtySession(SessionOptions options = {}, FarEnd far_end = kAttributesOnlyTerminal);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void Send(std::string_view bytes);  // as if typed

  // Puts bytes on the emulated screen only, as if another program had drawn them there; the
  // program under test never sees them. Shows whether the program clears what it did not draw.
  void DrawOnScreen(std::string_view bytes);

  // Closes the terminal's side, as when the window of a terminal is closed.
  void HangUp();

  // Bytes typed and not yet read by anyone (still queued in the terminal). For use once the
  // program has ended: it switches line buffering off for the moment of the count.
  int PendingInput() const;

  // Reads output until `done` holds for the screen, or the timeout passes; returns whether it held.
  bool WaitFor(const std::function<bool(const PtySession&)>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));
  bool WaitForText(int row, int column, std::u32string_view text,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5));

  // Reads output until the program ends; its exit code, or 128 + signal; nullopt on timeout.
  // Other processes that the program started may hold the terminal open long after; only the
  // program's own end counts.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(5));

  // Reads output until the program is stopped by a signal; false when it ends or the timeout
  // passes first.
  bool WaitForStop(std::chrono::milliseconds timeout = std::chrono::seconds(5));

  ScreenCell Cell(int column, int row) const;  // counted from 1, like the program's positions
  std::u32string RowText(int row) const;       // the whole row, blanks for empty cells
  std::pair<int, int> Cursor() const;          // (column, row), counted from 1
  const std::string& Output() const;           // every byte the program wrote, in order

  // Every row in UTF-8 without its trailing blanks, one line each: for messages of a failure.
  std::string ScreenText() const;

  termios TerminalModes() const;        // the terminal's modes as they are now
  const termios& ModesAtStart() const;  // as they were before the program started
  int pid() const;

  // Sets the terminal's modes, as a shell does while the program is stopped.
  void SetTerminalModes(const termios& modes);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace testing_support
