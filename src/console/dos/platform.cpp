#include "console/platform.hpp"

#include "console/dos/bios_port.hpp"
#include "console/dos/interrupt_handlers.hpp"
#include "runtime/dos/handle_output.hpp"
#include "runtime/dos/interrupt_vectors.hpp"

extern "C" {
std::uint16_t g_break_byte = 0;
volatile std::uint8_t g_end_hold_depth = 0;
volatile std::uint8_t g_end_demand_held = 0;
volatile std::uint8_t g_device_error_code = 0;
}

namespace console {
// DOS's Ctrl-C, which it raises only inside its own calls.
void TakeOverEndDemands() { dos::TakeVector(kEndDemandVector, EndDemandEntry); }

void GiveBackEndDemands() noexcept { dos::GiveBackVector(kEndDemandVector); }

void TakeOverDeviceQuestion() noexcept {
  dos::TakeVector(kDeviceQuestionVector, DeviceQuestionEntry);
}

void GiveBackDeviceQuestion() noexcept { dos::GiveBackVector(kDeviceQuestionVector); }

// The PC's own screen and keyboard are always there, whatever standard input and output are.
PortOpening CreatePlatformPort(BreakFlag& break_flag) {
  return PortOpening{std::make_unique<BiosPort>(break_flag), PortOpening::Failure::kOpened, ""};
}

// DOS and the BIOS write later text in the colours of the cells it lands on: there is no pen of
// the program's to put back, and the cells stay as they are.
void PutBackPen() noexcept {}

// Through DOS, so that a redirection (INSTALL >OUT.TXT) takes the text.
void WriteStandardStream(StandardStream stream, std::string_view text) noexcept {
  dos::WriteHandle(stream == StandardStream::kOutput ? dos::kStandardOutput : dos::kStandardError,
                   text);
}

}  // namespace console
