#pragma once

#include <chrono>

#include "console/break_flag.hpp"
#include "console/dos/text_screen.hpp"
#include "console/dos/video_prices.hpp"
#include "console/platform_port.hpp"

namespace console {

// The PC's own display and keyboard, through video memory and the BIOS: cells are stored with
// their attributes, keys come from the BIOS's keyboard buffer (through its enhanced service where
// the keyboard has one), Ctrl-C among them as a character; Ctrl-Break sets the break flag. The
// break watch is process-wide: one open port at a time.
class BiosPort final : public PlatformPort {
 public:
  explicit BiosPort(BreakFlag& break_flag) : break_flag_(break_flag) {}
  ~BiosPort() override;
  BiosPort(const BiosPort&) = delete;
  BiosPort& operator=(const BiosPort&) = delete;

  std::optional<PortFailure> Open() override;
  void Close() override;
  ScreenSize Size() override { return screen_.Size(); }
  bool Show(const ScreenUpdate& update) override;
  KeyInput ReadKeys() override;
  void DiscardInput() override;
  void Sleep(std::chrono::milliseconds duration) override;
  const UpdatePrices& Prices() const override { return prices_; }

 private:
  void PutRun(const CellRun& run);
  bool KeyWaiting() const;
  std::uint16_t TakeKeyWord() const;

  BreakFlag& break_flag_;
  TextScreen screen_;
  VideoPrices prices_;
  bool enhanced_keyboard_ = false;
  bool open_ = false;
};

}  // namespace console
