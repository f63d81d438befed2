#include "runtime/dos/interrupt_vectors.hpp"

#include <array>

#include "runtime/dos/far_memory.hpp"
#include "runtime/dos/interrupt.hpp"

namespace dos {
namespace {

struct TakenVector {
  std::uint8_t number = 0;
  bool taken = false;
  std::uint16_t former_offset = 0;
  std::uint16_t former_segment = 0;
};

// The break key, the system's Ctrl-C and its question about a failing device.
std::array<TakenVector, 3> g_taken{};

// DOS's own calls to read and set a vector, which keep whatever else watches them informed.
void SetVector(std::uint8_t number, std::uint16_t segment, std::uint16_t offset) {
  asm volatile(
      "push %%ds\n\t"
      "mov %[segment], %%ds\n\t"
      "int $0x21\n\t"
      "pop %%ds"
      :
      : "a"(static_cast<std::uint16_t>(0x2500 | number)), "d"(offset), [segment] "r"(segment)
      : "memory");
}

TakenVector ReadVector(std::uint8_t number) {
  std::uint16_t offset = 0;
  std::uint16_t segment = 0;
  asm volatile(
      "push %%es\n\t"
      "int $0x21\n\t"
      "mov %%es, %[segment]\n\t"
      "pop %%es"
      : "=b"(offset), [segment] "=r"(segment)
      : "a"(static_cast<std::uint16_t>(0x3500 | number))
      : "memory");
  return TakenVector{number, true, offset, segment};
}

TakenVector* Slot(std::uint8_t number) {
  for (TakenVector& slot : g_taken) {
    if (slot.taken && slot.number == number) return &slot;
  }
  for (TakenVector& slot : g_taken) {
    if (!slot.taken) return &slot;
  }
  return nullptr;
}

void GiveBack(TakenVector& slot) {
  if (!slot.taken) return;
  SetVector(slot.number, slot.former_segment, slot.former_offset);
  slot.taken = false;
}

}  // namespace

void TakeVector(std::uint8_t number, void (*handler)()) {
  TakenVector* slot = Slot(number);
  if (slot == nullptr) return;
  if (!slot->taken) *slot = ReadVector(number);
  SetVector(number, CodeSegment(),
            static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(handler)));
}

void GiveBackVector(std::uint8_t number) {
  if (TakenVector* slot = Slot(number); slot != nullptr && slot->taken) GiveBack(*slot);
}

void GiveBackAllVectors() {
  for (TakenVector& slot : g_taken) GiveBack(slot);
}

}  // namespace dos
