#pragma once

#include <cstdint>

// DOS's two questions to a program, answered by the handlers of dos_questions.asm without the
// operator. What the device question's handler keeps, each a byte written whole; defined in
// dos_call.cpp, whose CallDos alone reads them.
// NOLINTBEGIN(bugprone-dynamic-static-initializers)

namespace dos {
inline constexpr std::uint8_t kNoDeviceError = 0xFF;  // NO_DEVICE_ERROR in dos_questions.asm
}  // namespace dos

// The failing device's error code (0 write-protected, 2 not ready, ...), kNoDeviceError when no
// question came during the call; and its drive (0 for A:), kNoDeviceError when it is no disk.
extern "C" volatile std::uint8_t g_device_error_code;
extern "C" volatile std::uint8_t g_device_error_drive;
// NOLINTEND(bugprone-dynamic-static-initializers)

// INT 24h: the code and the drive kept, the call failed.
extern "C" void DeviceQuestionEntry();
// INT 23h while the program puts the drives back at its end: DOS carries on with its call.
extern "C" void EndDemandIgnoredEntry();
