#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>

namespace dos {

// The interrupt vectors the program takes over, each for the whole run or a part of it.
enum class Vector : std::uint8_t {
  kBreakKey = 0x1B,        // the BIOS's Ctrl-Break
  kEndDemand = 0x23,       // DOS's Ctrl-C
  kDeviceQuestion = 0x24,  // DOS's question about a failing device
};
inline constexpr Vector kTakenVectors[] = {Vector::kBreakKey, Vector::kEndDemand,
                                           Vector::kDeviceQuestion};

// A handler's address, as a vector holds it.
struct FarAddress {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  friend bool operator==(const FarAddress&, const FarAddress&) = default;
};

// What stood in each vector before the program took it, with room for every vector of
// kTakenVectors.
class VectorRecord {
 public:
  // Keeps `former` as the handler that `vector` had before it was taken, unless one is kept
  // already: a vector taken twice keeps the first. False, with nothing kept, when the record has
  // no room left.
  bool Keep(Vector vector, FarAddress former);

  // The handler kept for `vector`, which the record then forgets; none when none is kept.
  std::optional<FarAddress> Forget(Vector vector);

  // The vectors with a handler kept, in no particular order, with room for all.
  std::array<std::optional<Vector>, std::size(kTakenVectors)> Kept() const;

 private:
  struct Slot {
    bool used = false;
    Vector vector = Vector::kBreakKey;
    FarAddress former;
  };

  Slot* Find(Vector vector);

  std::array<Slot, std::size(kTakenVectors)> slots_{};
};

}  // namespace dos
