#pragma once

#include <cstdint>

#include "runtime/dos/interrupt.hpp"

namespace dos {

inline constexpr std::uint8_t kVideoInterrupt = 0x10;
inline constexpr std::uint8_t kKeyboardInterrupt = 0x16;
inline constexpr std::uint8_t kDosInterrupt = 0x21;

// DOS's services that the program calls (INT 21h), by the number they take in AH.
enum class DosService : std::uint8_t {
  kSelectDrive = 0x0E,
  kCurrentDrive = 0x19,
  kSetVector = 0x25,
  kVersion = 0x30,
  kReadVector = 0x35,
  kChangeDirectory = 0x3B,
  kOpen = 0x3D,  // AL: the access and sharing mode
  kClose = 0x3E,
  kRead = 0x3F,
  kWrite = 0x40,          // of no bytes: the file ends where it stands
  kSeek = 0x42,           // AL: from the start (0) or the end (2)
  kDeviceControl = 0x44,  // AL 0: the handle's device information
  kDuplicate = 0x45,
  kCurrentDirectory = 0x47,
  kExit = 0x4C,
  kLock = 0x5C,  // AL: lock (0) or unlock (1)
  kCommit = 0x68,
};

// The BIOS's video services (INT 10h), by AH.
enum class VideoService : std::uint8_t {
  kSetMode = 0x00,
  kPlaceCursor = 0x02,
  kReadCursor = 0x03,
  kTeletype = 0x0E,
  kReadMode = 0x0F,
  kAlternateSelect = 0x12,  // BL 10h: the EGA's or later card's setup
};

// The BIOS's keyboard services (INT 16h), by AH; those of an enhanced keyboard add 10h.
enum class KeyboardService : std::uint8_t {
  kReadKey = 0x00,
  kCheckKey = 0x01,
  kReadEnhancedKey = 0x10,
  kCheckEnhancedKey = 0x11,
};

// The registers of a request for `service`: AH its number, AL `detail`.
template <typename Service>
Registers Request(Service service, std::uint8_t detail = 0) {
  Registers registers;
  registers.ax = static_cast<std::uint16_t>(static_cast<std::uint8_t>(service) << 8 | detail);
  return registers;
}

inline Registers CallVideo(const Registers& registers) {
  return Interrupt(kVideoInterrupt, registers);
}
inline Registers CallKeyboard(const Registers& registers) {
  return Interrupt(kKeyboardInterrupt, registers);
}

}  // namespace dos
