#include "runtime/dos/vector_record.hpp"

namespace dos {

VectorRecord::Slot* VectorRecord::Find(Vector vector) {
  for (Slot& slot : slots_) {
    if (slot.used && slot.vector == vector) return &slot;
  }
  return nullptr;
}

bool VectorRecord::Keep(Vector vector, FarAddress former) {
  if (Find(vector) != nullptr) return true;
  for (Slot& slot : slots_) {
    if (slot.used) continue;
    slot = Slot{true, vector, former};
    return true;
  }
  return false;
}

std::optional<FarAddress> VectorRecord::Forget(Vector vector) {
  Slot* slot = Find(vector);
  if (slot == nullptr) return std::nullopt;
  slot->used = false;
  return slot->former;
}

std::array<std::optional<Vector>, std::size(kTakenVectors)> VectorRecord::Kept() const {
  std::array<std::optional<Vector>, std::size(kTakenVectors)> kept{};
  for (std::size_t index = 0; index < slots_.size(); ++index) {
    if (slots_[index].used) kept[index] = slots_[index].vector;
  }
  return kept;
}

}  // namespace dos
