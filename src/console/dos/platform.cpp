#include "console/platform.hpp"

#include "console/dos/bios_port.hpp"
#include "console/dos/interrupt_handlers.hpp"
#include "console/program_end.hpp"
#include "runtime/dos/dos_call.hpp"
#include "runtime/dos/interrupt_vectors.hpp"
#include "runtime/dos/write_all.hpp"

extern "C" {
std::uint16_t g_break_byte_offset = 0;
volatile std::uint8_t g_end_hold_depth = 0;
volatile std::uint8_t g_end_demand_held = 0;
const std::uint32_t g_end_demand_exit_code = console::kInterruptExitCode;
}

namespace console {
// DOS's Ctrl-C, which it raises only inside its own calls.
void TakeOverEndDemands() { dos::TakeVector(dos::Vector::kEndDemand, EndDemandEntry); }

void GiveBackEndDemands() noexcept { dos::GiveBackVector(dos::Vector::kEndDemand); }

void TakeOverDeviceQuestion() noexcept { dos::TakeDeviceQuestion(); }

void GiveBackDeviceQuestion() noexcept { dos::GiveBackDeviceQuestion(); }

// The PC's own screen and keyboard are always there, whatever standard input and output are.
PortOpening CreatePlatformPort(BreakFlag& break_flag) {
  return PortOpening{std::make_unique<BiosPort>(break_flag), PortOpening::Failure::kOpened, ""};
}

// DOS and the BIOS write later text in the colours of the cells it lands on: there is no pen of
// the program's to put back, and the cells stay as they are.
void PutBackPen() noexcept {}

// Through DOS, so that a redirection (INSTALL >OUT.TXT) takes the text. A stream that fails loses
// the text: the program has nowhere else to say so.
void WriteStandardStream(StandardStream stream, std::string_view text) noexcept {
  static_cast<void>(dos::WriteAll(
      stream == StandardStream::kOutput ? dos::kStandardOutput : dos::kStandardError, text));
}

}  // namespace console
