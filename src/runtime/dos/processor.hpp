#pragma once

#include <cstdint>

namespace dos {

inline constexpr std::uint16_t kCarryFlag = 0x0001;
inline constexpr std::uint16_t kZeroFlag = 0x0040;

// The segments the compiled code runs in: CS its code, DS = ES = SS its data.
inline std::uint16_t CodeSegment() {
  std::uint16_t segment = 0;
  asm("mov %%cs, %0" : "=r"(segment));
  return segment;
}
inline std::uint16_t DataSegment() {
  std::uint16_t segment = 0;
  asm("mov %%ds, %0" : "=r"(segment));
  return segment;
}

// Sleeps until the next interrupt: the timer's tick or a key.
inline void AwaitInterrupt() { asm volatile("sti\n\thlt" : : : "memory"); }

// What an interrupt handler changes is read with interrupts held off between these two.
inline void HoldInterrupts() { asm volatile("cli" : : : "memory"); }
inline void AllowInterrupts() { asm volatile("sti" : : : "memory"); }

}  // namespace dos
