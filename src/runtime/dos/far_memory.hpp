#pragma once

#include <cstdint>

namespace dos {

// Memory outside the data segment, reached without far pointers; its fields and cells lie at fixed
// offsets, so their addresses are numbers made pointers: GS addresses the BIOS data area
// (segment 0040h) for the whole run, as the start-up code sets it; FS the video memory, once
// the console has chosen it. The compiled code itself never uses either register.
using BiosWord = volatile std::uint16_t __attribute__((address_space(256)));
using BiosByte = volatile std::uint8_t __attribute__((address_space(256)));
using BiosLong = volatile std::uint32_t __attribute__((address_space(256)));
using VideoWord = volatile std::uint16_t __attribute__((address_space(257)));

// The BIOS data area's fields that the program reads, by their offset in segment 0040h.
inline constexpr std::uint16_t kBiosKeyboardFlags3 = 0x96;  // bit 4: a 101/102-key keyboard
inline constexpr std::uint16_t kBiosColumns = 0x4A;
inline constexpr std::uint16_t kBiosPageOffset = 0x4E;  // where the shown page starts
inline constexpr std::uint16_t kBiosActivePage = 0x62;
inline constexpr std::uint16_t kBiosTicks = 0x6C;        // 18.2 a second since midnight
inline constexpr std::uint16_t kBiosRowsLessOne = 0x84;  // EGA and later only

inline std::uint8_t PeekBiosByte(std::uint16_t offset) {
  return *reinterpret_cast<BiosByte*>(  // NOLINT(performance-no-int-to-ptr)
      static_cast<std::uintptr_t>(offset));
}
inline std::uint16_t PeekBiosWord(std::uint16_t offset) {
  return *reinterpret_cast<BiosWord*>(  // NOLINT(performance-no-int-to-ptr)
      static_cast<std::uintptr_t>(offset));
}
inline std::uint32_t PeekBiosLong(std::uint16_t offset) {
  return *reinterpret_cast<BiosLong*>(  // NOLINT(performance-no-int-to-ptr)
      static_cast<std::uintptr_t>(offset));
}

inline void SelectVideoSegment(std::uint16_t segment) {
  asm volatile("mov %0, %%fs" : : "r"(segment) : "memory");
}
inline VideoWord* VideoCell(std::uint16_t offset) {
  return reinterpret_cast<VideoWord*>(  // NOLINT(performance-no-int-to-ptr)
      static_cast<std::uintptr_t>(offset));
}

}  // namespace dos
