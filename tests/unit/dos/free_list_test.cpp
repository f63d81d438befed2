/*
 * Checks a FreeList over a small fixed arena: alignment, blocks that stay apart, joining of
 * released neighbours, and refusals. Each test builds its own Heap, so no allocation carries over.
 * Two tests end by asking for nearly the whole arena, which needs the released pieces joined
 * again.
 */
#include "runtime/dos/free_list.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace dos {
namespace {

constexpr std::size_t kArena = 1024;

// The arena must be declared before the list: members are initialised in that order, and zeroing
// the arena later would wipe anything the list's constructor wrote there.
struct Heap {
  alignas(16) std::array<std::byte, kArena> arena{};
  FreeList list{arena.data(), arena.size()};

  bool Holds(const void* memory, std::size_t size) const {
    const auto* start = static_cast<const std::byte*>(memory);
    return start >= arena.data() && start + size <= arena.data() + arena.size();
  }
};

TEST(FreeList, HandsOutAlignedMemoryThatDoesNotOverlap) {
  Heap heap;
  std::vector<std::byte*> blocks;
  for (std::size_t size : {1u, 7u, 16u, 33u, 100u}) {
    auto* block = static_cast<std::byte*>(heap.list.Allocate(size));
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % FreeList::kAlignment, 0u);
    EXPECT_TRUE(heap.Holds(block, size));
    std::memset(block, static_cast<int>(blocks.size() + 1), size);
    blocks.push_back(block);
  }
  // Each block still holds its own bytes: none was written over by another.
  std::size_t index = 0;
  for (std::size_t size : {1u, 7u, 16u, 33u, 100u}) {
    for (std::size_t i = 0; i < size; ++i) {
      EXPECT_EQ(blocks[index][i], static_cast<std::byte>(index + 1));
    }
    ++index;
  }
}

TEST(FreeList, ReleasedNeighboursJoinForALargerBlock) {
  Heap heap;
  void* first = heap.list.Allocate(300);
  void* second = heap.list.Allocate(300);
  void* third = heap.list.Allocate(300);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(heap.list.Allocate(300), nullptr) << "the arena is full";
  heap.list.Release(first);
  heap.list.Release(second);
  // 550 bytes exceed either released block and the at most 124 bytes left of 1024 after three of
  // 300, so only joined neighbours can serve them.
  void* joined = heap.list.Allocate(550);
  EXPECT_EQ(joined, first) << "the two free blocks make one";
  heap.list.Release(third);
  heap.list.Release(joined);
  EXPECT_NE(heap.list.Allocate(kArena - 64), nullptr) << "all released: the whole arena is free";
}

TEST(FreeList, RefusesWhatCannotFit) {
  Heap heap;
  EXPECT_EQ(heap.list.Allocate(kArena), nullptr);
  // The largest size would wrap round to a small one if it were rounded up or added to unchecked.
  EXPECT_EQ(heap.list.Allocate(static_cast<std::size_t>(-1)), nullptr);
  heap.list.Release(nullptr);
  EXPECT_NE(heap.list.Allocate(0), nullptr);
}

TEST(FreeList, ManyRoundsOfMixedSizesNeverLoseTheArena) {
  Heap heap;
  for (int round = 0; round < 200; ++round) {
    std::vector<void*> blocks;
    // Six sizes a round, at most 13 to 198 with a sum of 633, so the arena has room for them.
    for (std::size_t size = 1 + static_cast<std::size_t>(round % 13); size < 200; size += 37) {
      void* block = heap.list.Allocate(size);
      ASSERT_NE(block, nullptr) << "round " << round << " size " << size;
      blocks.push_back(block);
    }
    // Releasing every other block first makes the second pass join blocks with neighbours already
    // free.
    for (std::size_t i = 0; i < blocks.size(); i += 2) heap.list.Release(blocks[i]);
    for (std::size_t i = 1; i < blocks.size(); i += 2) heap.list.Release(blocks[i]);
  }
  EXPECT_NE(heap.list.Allocate(kArena - 64), nullptr);
}

}  // namespace
}  // namespace dos
