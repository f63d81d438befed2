#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/dos/processor.hpp"

namespace dos {

// The registers a BIOS or DOS service takes and gives back. Pointers into the program's data are
// offsets from DS (= ES = SS), which every service is called with unless DS or ES says otherwise.
// raise_interrupt.asm reads and writes the fields at these offsets.
struct Registers {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  std::uint16_t si = 0;
  std::uint16_t di = 0;
  std::uint16_t ds = DataSegment();
  std::uint16_t es = DataSegment();
  std::uint16_t flags = 0;  // as the service left them; the carry is clear when it starts

  // Most DOS services set the carry on failure, with the error in AX.
  bool Carry() const { return (flags & kCarryFlag) != 0; }
  bool Zero() const { return (flags & kZeroFlag) != 0; }
};

static_assert(offsetof(Registers, ax) == 0 && offsetof(Registers, di) == 10 &&
                  offsetof(Registers, ds) == 12 && offsetof(Registers, es) == 14 &&
                  offsetof(Registers, flags) == 16,
              "raise_interrupt.asm's layout of the registers");

// The one way the program raises a software interrupt (raise_interrupt.asm): it loads every
// register of `registers`, DS and ES among them, clears the carry, raises interrupt `number` and
// stores every register and the flags back. BP, FS, GS and the caller's DS and ES are kept
// whatever the service does: some BIOSes destroy BP.
extern "C" void RaiseInterrupt(std::uint32_t number, Registers* registers);

inline Registers Interrupt(std::uint8_t number, Registers registers) {
  RaiseInterrupt(number, &registers);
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
