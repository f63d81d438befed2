#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "console/platform_port.hpp"
#include "console/posix/ansi_emitter.hpp"
#include "console/posix/ansi_prices.hpp"
#include "console/posix/terminal_port.hpp"

namespace console {

// How long the start waits for the terminal's answers to its two questions. A local terminal
// answers within a millisecond or two and a remote one within a network round trip, which is
// under 200 ms across continents; only a terminal that answers neither (none of VT100's lineage)
// costs the whole wait, once, before the first frame. An answer later than this still counts.
inline constexpr std::chrono::milliseconds kAnswerWait{200};

// The platform port of a POSIX terminal: screen updates become ANSI bytes (AnsiEmitter), and the
// bytes typed become PC keys (DecodeKeys), over the terminal's byte stream. At the start it asks
// the terminal for its background colour; on a light one every cell is drawn on black.
class AnsiPort : public PlatformPort {
 public:
  explicit AnsiPort(TerminalPort& terminal) : terminal_(terminal) {}

  std::optional<PortFailure> Open() override;
  void Close() override { terminal_.Close(); }
  ScreenSize Size() override { return terminal_.Size(); }
  bool Show(const ScreenUpdate& update) override;
  KeyInput ReadKeys() override;
  void DiscardInput() override;
  void Sleep(std::chrono::milliseconds duration) override { terminal_.Sleep(duration); }
  const UpdatePrices& Prices() const override { return prices_; }

 private:
  struct Heard {
    bool device_attributes = false;
    bool turned_black = false;
  };

  void PutRun(const CellRun& run);
  void AskForBackground();
  Heard Decode(bool settle);
  void DrawOn(Backdrop backdrop);

  TerminalPort& terminal_;
  Backdrop backdrop_ = Backdrop::kTerminals;
  AnsiEmitter emitter_{ScreenSize{}.columns, Backdrop::kTerminals};
  AnsiPrices prices_{ScreenSize{}.columns, Backdrop::kTerminals};
  int columns_ = ScreenSize{}.columns;
  int rows_ = ScreenSize{}.rows;
  std::string input_;        // bytes read and not yet decoded: the start of a key sequence
  std::vector<PcKey> keys_;  // decoded and not yet handed over
};

}  // namespace console
