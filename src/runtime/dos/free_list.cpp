/*
 * Hands out memory from one arena that starts as a single free block. Adding a block's size to its
 * address gives the next block, and the chain must land exactly on end_, where the walks stop.
 * Allocate joins, tests and splits blocks along that chain; Release only clears a mark.
 */
#include "runtime/dos/free_list.hpp"

namespace dos {
namespace {

constexpr std::size_t RoundUp(std::size_t size, std::size_t to) {
  return (size + to - 1) / to * to;
}

std::byte* BytesOf(void* memory) { return static_cast<std::byte*>(memory); }

}  // namespace

FreeList::FreeList(void* arena, std::size_t size) {
  // An arena of 101 bytes at an address 2 past a multiple of 4 skips 2 bytes and uses 96 of the
  // other 99.
  const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(arena) % kAlignment;
  const std::size_t skipped = misalignment == 0 ? 0 : kAlignment - misalignment;
  const std::size_t usable = size > skipped ? (size - skipped) / kAlignment * kAlignment : 0;
  first_ = reinterpret_cast<Header*>(BytesOf(arena) + skipped);
  end_ = reinterpret_cast<Header*>(BytesOf(first_) + usable);
  if (usable < sizeof(Header)) {
    end_ = first_;
    return;
  }
  *first_ = Header{static_cast<std::uint32_t>(usable), 0};
}

FreeList::Header* FreeList::Next(Header* block) const {
  return reinterpret_cast<Header*>(BytesOf(block) + block->size);
}

void FreeList::JoinFreeFollowers(Header* block) {
  for (Header* next = Next(block); next != end_ && next->used == 0; next = Next(block)) {
    block->size += next->size;
  }
}

// What is left behind a block in use becomes a free block of its own when it can hold one.
void FreeList::Split(Header* block, std::size_t size) {
  // Needs size <= block->size, or the subtraction wraps. With 16 bytes wanted, a block of 28
  // leaves 12 and is split; one of 24 leaves 8 and is handed out whole.
  if (block->size - size < sizeof(Header) + kAlignment) return;
  // The rest's header is written first, while block->size still holds the old size.
  auto* rest = reinterpret_cast<Header*>(BytesOf(block) + size);
  *rest = Header{static_cast<std::uint32_t>(block->size - size), 0};
  block->size = static_cast<std::uint32_t>(size);
}

void* FreeList::Allocate(std::size_t size) {
  const auto arena = static_cast<std::size_t>(BytesOf(end_) - BytesOf(first_));
  // Refused before rounding, so that adding the header to a huge size cannot wrap to a small one.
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
