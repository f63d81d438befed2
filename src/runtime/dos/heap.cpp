// The C++ allocation functions over the data segment's heap: what lies between the bss and the
// stack. Running out ends the program with the run-time's error 8.

#include <cstddef>
#include <new>

#include "runtime/dos/free_list.hpp"
#include "runtime/dos/runtime_error.hpp"

extern "C" char __heap_start[];
extern "C" char __heap_end[];

namespace {

dos::FreeList& Heap() {
  static dos::FreeList heap(__heap_start, static_cast<std::size_t>(__heap_end - __heap_start));
  return heap;
}

void* AllocateOrEnd(std::size_t size) {
  void* memory = Heap().Allocate(size);
  if (memory == nullptr) dos::EndWithRuntimeError(dos::kOutOfMemory);
  return memory;
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrEnd(size); }
void* operator new[](std::size_t size) { return AllocateOrEnd(size); }
void operator delete(void* memory) noexcept { Heap().Release(memory); }
void operator delete[](void* memory) noexcept { Heap().Release(memory); }
void operator delete(void* memory, std::size_t) noexcept { Heap().Release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { Heap().Release(memory); }
