#include "installer/change_directory.hpp"

#include <cstdint>

#include "runtime/dos/current_directories.hpp"
#include "runtime/dos/dos_call.hpp"
#include "runtime/dos/services.hpp"

namespace installer {
namespace {

int DriveNumber(char letter) {
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  return -1;
}

int CurrentDrive() {
  dos::Registers call = dos::Request(dos::DosService::kCurrentDrive);
  dos::CallDos(call);
  return call.ax & 0xFF;
}

// DOS selects a drive without a word of failure; only asking afterwards tells whether it has it.
// The drive's directory as the program found it is remembered first, for the program's end.
std::optional<FileFault> ChangeDrive(char letter) {
  const int drive = DriveNumber(letter);
  if (drive < 0) return FileFault{kNoSuchDrive, StopPlace::kDrivePrefix};
  dos::RememberDrive(static_cast<std::uint8_t>(drive));
  dos::Registers call = dos::Request(dos::DosService::kSelectDrive);
  call.dx = static_cast<std::uint16_t>(drive);
  dos::CallDos(call);
  if (CurrentDrive() != drive) return FileFault{kNoSuchDrive, StopPlace::kDrivePrefix};
  return std::nullopt;
}

}  // namespace

std::optional<FileFault> ChangeDirectory(const std::string& directory) {
  if (directory.empty()) return std::nullopt;
  if (directory.size() >= 2 && directory[1] == ':') {
    if (std::optional<FileFault> fault = ChangeDrive(directory[0])) return fault;
    if (directory.size() == 2) return std::nullopt;
  }
  // A drive made current above stays current when this fails.
  dos::Registers call = dos::Request(dos::DosService::kChangeDirectory);
  call.dx = dos::OffsetOf(directory.c_str());
  return FaultFromError(dos::CallDos(call), FileOperation::kChangeDirectory,
                        StopPlace::kChangeDirectory);
}

}  // namespace installer
