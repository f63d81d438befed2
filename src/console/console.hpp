#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/break_flag.hpp"
#include "console/platform_port.hpp"
#include "console/program_end.hpp"

namespace console {

// The text console every screen draws on and reads keys from: a grid of cells with colours, a
// cursor, the PC keyboard's key codes, an edited line input and the break key, over a platform
// port that is sent only what changed on the screen.
class Console {
 public:
  Console(PlatformPort& port, BreakFlag& break_flag, ProgramEnd& end);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Says why when the platform cannot give the console its display and keyboard.
  std::optional<PortFailure> OpenConsole();
  void ClearScreen();
  void MoveCursor(std::uint8_t column, std::uint8_t row);
  void SetForeground(std::uint8_t colour);
  void PutLine(std::string_view text);
  std::uint8_t GetKey();
  std::string GetLine();
  void Pause(std::chrono::milliseconds duration);
  void CloseConsole();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace console
