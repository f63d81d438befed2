#include "runtime/dos/dos_call.hpp"

#include "runtime/dos/dos_errors.hpp"
#include "runtime/dos/dos_questions.hpp"
#include "runtime/dos/interrupt_vectors.hpp"
#include "runtime/dos/services.hpp"

extern "C" {
volatile std::uint8_t g_device_error_code = kNoDeviceError;
volatile std::uint8_t g_device_error_drive = kNoDeviceError;
}

namespace dos {
namespace {

std::uint32_t g_failed_drives = 0;  // bit n: drive n

}  // namespace

int CallDos(Registers& registers) {
  g_device_error_code = kNoDeviceError;
  registers = Interrupt(kDosInterrupt, registers);
  const std::uint8_t device_error = g_device_error_code;
  if (device_error != kNoDeviceError && g_device_error_drive < 32) {
    g_failed_drives |= std::uint32_t{1} << g_device_error_drive;
  }
  if (!registers.Carry()) return 0;
  if (device_error != kNoDeviceError) return kDosFirstDeviceError + device_error;
  return registers.ax;
}

void TakeDeviceQuestion() { TakeVector(Vector::kDeviceQuestion, DeviceQuestionEntry); }

void GiveBackDeviceQuestion() { GiveBackVector(Vector::kDeviceQuestion); }

bool DriveFailed(std::uint8_t drive) {
  return drive < 32 && (g_failed_drives & (std::uint32_t{1} << drive)) != 0;
}

}  // namespace dos
