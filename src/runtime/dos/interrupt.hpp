#pragma once

#include <cstdint>

namespace dos {

// The registers a BIOS or DOS service takes and gives back. Pointers into the program's data
// are offsets from DS (= ES = SS), which every service is called with.
struct Registers {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  std::uint16_t si = 0;
  std::uint16_t di = 0;
  bool carry = false;  // most DOS services set it on failure, with the error in ax
};

// Calls software interrupt `Number` with `registers`; the flags come back in `carry`.
template <std::uint8_t Number>
inline Registers Interrupt(Registers registers) {
  asm volatile("int %[number]"
               : "+a"(registers.ax), "+b"(registers.bx), "+c"(registers.cx), "+d"(registers.dx),
                 "+S"(registers.si), "+D"(registers.di), "=@ccc"(registers.carry)
               : [number] "i"(Number)
               : "memory", "cc");
  return registers;
}

// The offset of `object` in the data segment, as a DOS service takes it in DX, SI or DI.
inline std::uint16_t OffsetOf(const void* object) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(object));
}

inline constexpr std::uint16_t High(std::uint32_t value) {
  return static_cast<std::uint16_t>(value >> 16);
}
inline constexpr std::uint16_t Low(std::uint32_t value) {
  return static_cast<std::uint16_t>(value & 0xFFFFu);
}

}  // namespace dos
