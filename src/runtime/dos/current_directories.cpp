/*
 * Saves one directory per drive letter and restores them through DOS calls when the program ends.
 * MakeDriveCurrent saves a drive's directory before selecting it, so the table holds what was
 * there before that move. PutBackDrives walks the table, but does nothing unless
 * RememberStartDrive has run.
 */
#include "runtime/dos/current_directories.hpp"

#include <array>

#include "runtime/dos/dos_call.hpp"
#include "runtime/dos/dos_questions.hpp"
#include "runtime/dos/interrupt_vectors.hpp"
#include "runtime/dos/services.hpp"

namespace dos {
namespace {

constexpr std::size_t kDrives = 26;
constexpr std::size_t kDirectoryBytes = 64;  // what DOS gives, without the drive and first "\"

// "X:\" and the directory DOS gave, ended by a zero byte; empty when not remembered.
struct DrivePath {
  std::array<char, 3 + kDirectoryBytes + 1> text{};
  bool remembered = false;
};

std::array<DrivePath, kDrives> g_paths{};
std::uint8_t g_start_drive = 0;
bool g_started = false;
bool g_put_back = false;

void ChangeTo(const DrivePath& path) {
  Registers call = Request(DosService::kChangeDirectory);
  call.dx = OffsetOf(path.text.data());
  CallDos(call);
}

void SelectDrive(std::uint8_t drive) {
  Registers call = Request(DosService::kSelectDrive);
  call.dx = drive;
  CallDos(call);
}

// Before the program makes drive `drive` current: that drive's current directory, once.
void RememberDrive(std::uint8_t drive) {
  if (drive >= kDrives || g_paths[drive].remembered) return;
  DrivePath& path = g_paths[drive];
  path.text[0] = static_cast<char>('A' + drive);
  path.text[1] = ':';
  path.text[2] = '\\';
  Registers call = Request(DosService::kCurrentDirectory);
  // This service counts from 1 for A: and takes 0 as the current drive, so drive 2 (C:) is asked
  // for as 3.
  call.dx = static_cast<std::uint16_t>(drive + 1);
  call.si = OffsetOf(path.text.data() + 3);
  // After a failed call the drive stays unremembered: PutBackDrives skips it, and a later
  // MakeDriveCurrent asks again.
  path.remembered = CallDos(call) == 0;
}

}  // namespace

std::uint8_t CurrentDrive() {
  Registers call = Request(DosService::kCurrentDrive);
  CallDos(call);
  return static_cast<std::uint8_t>(call.ax & 0xFFu);
}

void MakeDriveCurrent(std::uint8_t drive) {
  RememberDrive(drive);
  SelectDrive(drive);
}

extern "C" void RememberStartDrive() {
  g_start_drive = CurrentDrive();
  RememberDrive(g_start_drive);
  g_started = true;
}

void PutBackDrives() {
  if (!g_started || g_put_back) return;
  // Set before the work, so that a second call made during it returns at once.
  g_put_back = true;
  // Both handlers must stand before the first ChangeTo, which may meet a failing disk.
  TakeVector(Vector::kEndDemand, EndDemandIgnoredEntry);
  TakeDeviceQuestion();
  for (std::uint8_t drive = 0; drive < kDrives; ++drive) {
    if (g_paths[drive].remembered && !DriveFailed(drive)) ChangeTo(g_paths[drive]);
  }
  SelectDrive(g_start_drive);
}

}  // namespace dos
