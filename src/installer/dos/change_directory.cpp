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

// DOS selects a drive without a word of failure; only asking afterwards tells whether it has it.
std::optional<FileFault> ChangeDrive(char letter) {
  const int drive = DriveNumber(letter);
  if (drive < 0) return FileFault{kNoSuchDrive, StopPlace::kDrivePrefix};
  dos::MakeDriveCurrent(static_cast<std::uint8_t>(drive));
  if (dos::CurrentDrive() != drive) return FileFault{kNoSuchDrive, StopPlace::kDrivePrefix};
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
