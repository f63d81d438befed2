#pragma once

namespace dos {

// DOS's own error numbers that the program treats apart from the rest.
inline constexpr int kDosAccessDenied = 5;
inline constexpr int kDosLockViolation = 33;
inline constexpr int kDosInvalidFunction = 1;  // also: no SHARE loaded to take a lock
inline constexpr int kDosDiskFull = 39;        // DOS 4's "insufficient disk space"; also the
                                               // program's own for a write the disk took nothing of
// DOS's numbers for the device errors, which follow the device's own codes from 0 on:
// 19 write-protected, 20 unknown unit, 21 not ready, up to 31 general failure.
inline constexpr int kDosFirstDeviceError = 19;
inline constexpr int kDosLastDeviceError = 31;

}  // namespace dos
