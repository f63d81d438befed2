#pragma once

#include <string>

#include "console/platform_port.hpp"
#include "console/posix/ansi_emitter.hpp"
#include "console/posix/ansi_prices.hpp"
#include "console/posix/terminal_port.hpp"

namespace console {

// The platform port of a POSIX terminal: screen updates become ANSI bytes (AnsiEmitter), and the
// bytes typed become PC keys (DecodeKeys), over the terminal's byte stream.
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
  void PutRun(const CellRun& run);
  void Decode(KeyInput& result, bool settle);

  TerminalPort& terminal_;
  AnsiEmitter emitter_{ScreenSize{}.columns};
  AnsiPrices prices_{ScreenSize{}.columns};
  int rows_ = ScreenSize{}.rows;
  std::string input_;  // bytes read and not yet decoded: the start of a key sequence
};

}  // namespace console
