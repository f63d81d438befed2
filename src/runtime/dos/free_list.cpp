#include "runtime/dos/free_list.hpp"

namespace dos {
namespace {

constexpr std::size_t RoundUp(std::size_t size, std::size_t to) {
  return (size + to - 1) / to * to;
}

}  // namespace

FreeList::FreeList(void* arena, std::size_t size) {
  const auto start = reinterpret_cast<std::uintptr_t>(arena);
  const std::uintptr_t aligned = RoundUp(start, kAlignment);
  const std::size_t usable =
      size > aligned - start ? (size - (aligned - start)) / kAlignment * kAlignment : 0;
  first_ = reinterpret_cast<Header*>(aligned);
  end_ = reinterpret_cast<Header*>(aligned + usable);
  if (usable >= sizeof(Header))
    *first_ = Header{static_cast<std::uint32_t>(usable), 0};
  else
    end_ = first_;
}

FreeList::Header* FreeList::Next(Header* block) const {
  return reinterpret_cast<Header*>(reinterpret_cast<std::uintptr_t>(block) + block->size);
}

void FreeList::JoinFreeFollowers(Header* block) {
  for (Header* next = Next(block); next != end_ && next->used == 0; next = Next(block)) {
    block->size += next->size;
  }
}

// What is left behind a block in use becomes a free block of its own when it can hold one.
void FreeList::Split(Header* block, std::size_t size) {
  if (block->size - size < sizeof(Header) + kAlignment) return;
  auto* rest = reinterpret_cast<Header*>(reinterpret_cast<std::uintptr_t>(block) + size);
  *rest = Header{static_cast<std::uint32_t>(block->size - size), 0};
  block->size = static_cast<std::uint32_t>(size);
}

void* FreeList::Allocate(std::size_t size) {
  const auto arena = static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(end_) -
                                              reinterpret_cast<std::uintptr_t>(first_));
  if (size > arena) return nullptr;
  const std::size_t needed = sizeof(Header) + RoundUp(size == 0 ? 1 : size, kAlignment);
  for (Header* block = first_; block != end_; block = Next(block)) {
    if (block->used != 0) continue;
    JoinFreeFollowers(block);
    if (block->size < needed) continue;
    Split(block, needed);
    block->used = 1;
    return block + 1;
  }
  return nullptr;
}

void FreeList::Release(void* memory) {
  if (memory != nullptr) (static_cast<Header*>(memory) - 1)->used = 0;
}

}  // namespace dos
