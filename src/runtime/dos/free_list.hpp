#pragma once

#include <cstddef>
#include <cstdint>

namespace dos {

// The heap: first fit over one arena of blocks laid end to end, each headed by its size and
// whether it is in use. Free neighbours are joined as a search passes them, so nothing needs
// sorting and a release costs one store. Every block and every address handed out is a multiple
// of kAlignment.
class FreeList {
 public:
  static constexpr std::size_t kAlignment = 4;

  FreeList(void* arena, std::size_t size);

  // Memory for `size` bytes, or nullptr when no free stretch is large enough.
  void* Allocate(std::size_t size);
  // Gives back what Allocate handed out; nullptr is ignored.
  void Release(void* memory);

 private:
  struct Header {
    std::uint32_t size;  // of the whole block, this header included
    std::uint32_t used;
  };

  Header* Next(Header* block) const;
  void JoinFreeFollowers(Header* block);
  void Split(Header* block, std::size_t size);

  Header* first_;
  Header* end_;
};

}  // namespace dos
