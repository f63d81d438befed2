// Called by the start-up code once the segments are set, before anything else asks DOS.

#include <cstdlib>
#include <string_view>

#include "runtime/dos/dos_version.hpp"
#include "runtime/dos/services.hpp"
#include "runtime/dos/write_all.hpp"

namespace {

constexpr int kTooOldExitCode = 1;  // as for a processor older than the 386
constexpr std::string_view kTooOldMessage = "This installer needs DOS 3.3 or later.\r\n";

}  // namespace

// An older DOS ends the program with a line that says so.
extern "C" void CheckDosVersion() {
  const dos::Registers done =
      dos::Interrupt(dos::kDosInterrupt, dos::Request(dos::DosService::kVersion));
  if (dos::IsSupported(dos::VersionOf(done.ax))) return;
  // Nothing else could be said if the line cannot be written.
  static_cast<void>(dos::WriteAll(dos::kStandardOutput, kTooOldMessage));
  std::_Exit(kTooOldExitCode);
}
