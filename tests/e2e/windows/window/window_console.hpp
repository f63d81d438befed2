#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/windows/window/window_wine.hpp"
#include "support/child_process.hpp"

namespace testing_support {

// One cell of the console window as the console's own calls read it back.
struct WindowCell {
  char16_t character = u' ';
  std::uint8_t attribute = 0;  // background in the high four bits, foreground in the low four
};

// The window's cells, row by row from the top, and its cursor, counted from (1, 1).
struct WindowScreen {
  std::vector<std::vector<WindowCell>> rows;
  int cursor_column = 0;
  int cursor_row = 0;

  // The characters of row `row` (from 1); empty for a row the window lacks.
  std::u16string RowText(int row) const;
  WindowCell Cell(int column, int row) const;
};

// The exe in a console window of wine's own, painted in `start_attribute` before it starts, in
// `directory` (a wine path): keys go to the window as X key events, and the window's cells come
// back through the console reader, a Windows program attached to the same console.
class WindowConsole {
 public:
  WindowConsole(const WindowWine& wine, std::uint8_t start_attribute, const std::string& directory);

  // The console reader answered that the exe started.
  bool Started() const { return started_; }

  std::optional<WindowScreen> Screen();

  // Waits until `shows` holds for the screen or the time is up; true when it held.
  bool WaitFor(const std::function<bool(const WindowScreen&)>& shows,
               std::chrono::milliseconds timeout);

  // The text attribute that output written to the console now takes.
  std::optional<std::uint8_t> TextAttribute();

  // The exe's exit code once it has ended within `timeout`.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

  // One key chord or keysym as xdotool names them ("alt+q", "Prior", "shift+F2") to the window.
  bool Press(const std::string& keys);

  // Text typed key by key.
  bool Type(const std::string& text);

 private:
  bool FocusWindow();
  bool RunXdotool(std::vector<std::string> arguments);

  std::vector<std::string> environment_;
  std::string title_;
  ChildProcess reader_;
  bool started_ = false;
  bool focused_ = false;
};

}  // namespace testing_support
