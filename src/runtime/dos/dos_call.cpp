/*
 * Runs a DOS interrupt and reduces its outcome to one number. The device question's handler writes
 * the two bytes below while the interrupt runs; CallDos reads them afterwards and marks the drive
 * in a bitmap that DriveFailed tests. A mark, once set, stays.
 */
#include "runtime/dos/dos_call.hpp"

#include "runtime/dos/dos_errors.hpp"
#include "runtime/dos/dos_questions.hpp"
#include "runtime/dos/interrupt_vectors.hpp"
#include "runtime/dos/services.hpp"

extern "C" {
volatile std::uint8_t g_device_error_code = dos::kNoDeviceError;
volatile std::uint8_t g_device_error_drive = dos::kNoDeviceError;
}

namespace dos {
namespace {

constexpr std::uint8_t kWriteProtected = 0;  // the one device error that still lets a drive read
constexpr std::uint8_t kDrives = 32;

std::uint32_t g_failed_drives = 0;  // bit n: drive n

void RememberFailure(std::uint8_t device_error, std::uint8_t drive) {
  // A drive of 0xFF, no disk, is turned away here too, and the shift stays below 32.
  if (device_error == kNoDeviceError || device_error == kWriteProtected || drive >= kDrives) return;
  g_failed_drives |= std::uint32_t{1} << drive;
}

}  // namespace

int CallDos(Registers& registers) {
  // Cleared first, or an earlier call's code would be taken for this one's.
  g_device_error_code = kNoDeviceError;
  registers = Interrupt(kDosInterrupt, registers);
  const std::uint8_t device_error = g_device_error_code;
  RememberFailure(device_error, g_device_error_drive);
  if (!registers.Carry()) return 0;
  // Not ready, code 2, gives 19 + 2 = 21 even when AX holds 83.
  if (device_error != kNoDeviceError) return kDosFirstDeviceError + device_error;
  return registers.ax;
}

void TakeDeviceQuestion() { TakeVector(Vector::kDeviceQuestion, DeviceQuestionEntry); }

void GiveBackDeviceQuestion() { GiveBackVector(Vector::kDeviceQuestion); }

bool DriveFailed(std::uint8_t drive) {
  return drive < kDrives && (g_failed_drives & (std::uint32_t{1} << drive)) != 0;
}

}  // namespace dos
