#pragma once

#include <windows.h>

#include <chrono>

#include "console/break_flag.hpp"
#include "console/platform_port.hpp"
#include "console/windows/console_prices.hpp"
#include "console/windows/key_record.hpp"
#include "console/windows/owned_handle.hpp"

namespace console {

// The Windows console. The screen is the window onto the screen buffer as it stood at Open, of
// whatever size; cells are written with their attributes by the console's cell calls, never as
// text. Keys come as key events, Ctrl-C among them as a character; Ctrl-Break sets the break flag,
// as a control event (which wakes a waiting read through `wake_event`) or as a key record. The
// modes and the break watch are process-wide: one open port at a time.
class ConsolePort final : public PlatformPort {
 public:
  // `input` and `output` are the console's own, `wake_event` an auto-reset event; all three are
  // the port's from now on.
  ConsolePort(OwnedHandle input, OwnedHandle output, OwnedHandle wake_event, BreakFlag& break_flag);
  ~ConsolePort() override;
  ConsolePort(const ConsolePort&) = delete;
  ConsolePort& operator=(const ConsolePort&) = delete;

  std::optional<PortFailure> Open() override;
  void Close() override;
  ScreenSize Size() override;
  bool Show(const ScreenUpdate& update) override;
  KeyInput ReadKeys() override;
  void DiscardInput() override;
  void Sleep(std::chrono::milliseconds duration) override;
  const UpdatePrices& Prices() const override { return prices_; }

 private:
  void TakeConsole();  // Open's work; throws std::system_error
  void RingBells(int count);
  bool ScrollUp(int rows, WORD attribute);
  bool ClearWindow(WORD attribute);
  bool WriteRun(const CellRun& run);
  bool EraseRun(const CellRun& run);
  bool FillWindowRows(SHORT top, DWORD cells, WORD attribute);
  bool WindowSpansBuffer() const {
    return window_.Left == 0 && window_.Right + 1 == buffer_columns_;
  }
  void PriceWindow();
  bool PlaceCursor(Position at);
  bool IsConsoleThere() const;
  void FollowWindow();
  COORD BufferCoordOf(Position at) const;
  KeyInput ReadAvailableKeys();
  KeyInput TakeBreakKey();

  OwnedHandle input_;
  OwnedHandle output_;
  OwnedHandle wake_event_;
  BreakFlag& break_flag_;
  bool open_ = false;
  SMALL_RECT window_{0, 0, kLaidOutColumns - 1, kLaidOutRows - 1};
  SHORT buffer_columns_ = kLaidOutColumns;
  ConsolePrices prices_;
  WORD start_attribute_ = 0x07;
  KeyRecordDecoder decoder_;
  bool resized_ = false;  // a change of the window's size read and not yet reported
};

}  // namespace console
