#include "runtime/dos/vector_record.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace dos {
namespace {

FarAddress FormerOf(Vector vector) {
  return FarAddress{0xF000, static_cast<std::uint16_t>(static_cast<std::uint8_t>(vector) * 4)};
}

std::vector<Vector> KeptOf(const VectorRecord& record) {
  std::vector<Vector> kept;
  for (const std::optional<Vector>& vector : record.Kept()) {
    if (vector) kept.push_back(*vector);
  }
  std::sort(kept.begin(), kept.end());
  return kept;
}

// Every vector the program takes has room, each gives back its own former handler once.
TEST(VectorRecord, KeepsEveryTakenVectorsFormerHandler) {
  VectorRecord record;
  for (const Vector vector : kTakenVectors) EXPECT_TRUE(record.Keep(vector, FormerOf(vector)));
  EXPECT_EQ(KeptOf(record),
            std::vector<Vector>(std::begin(kTakenVectors), std::end(kTakenVectors)));
  for (const Vector vector : kTakenVectors) {
    EXPECT_EQ(record.Forget(vector), FormerOf(vector));
    EXPECT_EQ(record.Forget(vector), std::nullopt) << "given back twice";
  }
  EXPECT_TRUE(KeptOf(record).empty());
}

// A vector taken twice (the end's own Ctrl-C handler over the console's) keeps the handler from
// before the first take.
TEST(VectorRecord, TakenTwiceKeepsTheFirstFormerHandler) {
  VectorRecord record;
  EXPECT_TRUE(record.Keep(Vector::kEndDemand, FormerOf(Vector::kEndDemand)));
  EXPECT_TRUE(record.Keep(Vector::kEndDemand, FarAddress{0x1234, 0x5678}));
  EXPECT_EQ(record.Forget(Vector::kEndDemand), FormerOf(Vector::kEndDemand));
}

// A vector beyond the room is refused, the others kept; once one is given back there is room.
TEST(VectorRecord, RefusesAVectorBeyondItsRoom) {
  VectorRecord record;
  for (const Vector vector : kTakenVectors) ASSERT_TRUE(record.Keep(vector, FormerOf(vector)));
  const auto extra = static_cast<Vector>(0x1C);
  EXPECT_FALSE(record.Keep(extra, FormerOf(extra)));
  EXPECT_EQ(record.Forget(extra), std::nullopt);
  EXPECT_EQ(KeptOf(record).size(), std::size(kTakenVectors));
  ASSERT_EQ(record.Forget(Vector::kBreakKey), FormerOf(Vector::kBreakKey));
  EXPECT_TRUE(record.Keep(extra, FormerOf(extra)));
  EXPECT_EQ(record.Forget(extra), FormerOf(extra));
}

}  // namespace
}  // namespace dos
