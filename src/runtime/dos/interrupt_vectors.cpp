#include "runtime/dos/interrupt_vectors.hpp"

#include "runtime/dos/runtime_error.hpp"
#include "runtime/dos/services.hpp"

namespace dos {
namespace {

VectorRecord g_record;

// DOS's own calls to read and set a vector, which keep whatever else watches them informed.
void SetVector(Vector vector, FarAddress handler) {
  Registers call = Request(DosService::kSetVector, static_cast<std::uint8_t>(vector));
  call.ds = handler.segment;
  call.dx = handler.offset;
  Interrupt(kDosInterrupt, call);
}

FarAddress ReadVector(Vector vector) {
  const Registers done =
      Interrupt(kDosInterrupt, Request(DosService::kReadVector, static_cast<std::uint8_t>(vector)));
  return FarAddress{done.es, done.bx};
}

}  // namespace

void TakeVector(Vector vector, void (*handler)()) {
  if (!g_record.Keep(vector, ReadVector(vector))) EndWithRuntimeError(kVectorRecordFull);
  SetVector(vector, FarAddress{CodeSegment(), static_cast<std::uint16_t>(
                                                  reinterpret_cast<std::uintptr_t>(handler))});
}

void GiveBackVector(Vector vector) {
  if (const std::optional<FarAddress> former = g_record.Forget(vector)) SetVector(vector, *former);
}

void GiveBackAllVectors() {
  for (const std::optional<Vector>& vector : g_record.Kept()) {
    if (vector) GiveBackVector(*vector);
  }
}

}  // namespace dos
