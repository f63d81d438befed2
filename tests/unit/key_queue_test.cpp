/*
 * Checks the codes a KeyQueue hands out for pushed keys: a character gives one code, an extended
 * key gives 0 and then its scan code on the next Take. The table cases push whole groups of keys
 * and drain the queue through TakeAll. The single tests stop between the two halves of an extended
 * key, while its scan code is pending, and check how Empty, Push, DropPendingScan and Clear treat
 * that state.
 */
#include "console/key_queue.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/pc_keys.hpp"

namespace console {
namespace {

// Everything the queue hands out, in order.
std::vector<int> TakeAll(KeyQueue& queue) {
  std::vector<int> codes;
  while (!queue.Empty()) {
    codes.push_back(queue.Take());
  }
  return codes;
}

struct QueueCase {
  const char* name;
  // Each inner vector is one call of Push, so an empty one stands for a push that brings no keys.
  std::vector<std::vector<PcKey>> pushes;
  std::vector<int> codes;
};

class KeyQueueOrder : public testing::TestWithParam<QueueCase> {};

TEST_P(KeyQueueOrder, HandsOutCodesAsThePcKeyboardGivesThem) {
  KeyQueue queue;
  EXPECT_TRUE(queue.Empty());
  for (const std::vector<PcKey>& keys : GetParam().pushes) {
    queue.Push(keys);
  }
  EXPECT_EQ(TakeAll(queue), GetParam().codes);
  // Draining must also use up the second half of an extended key that came last, as in the case
  // that ends with 81.
  EXPECT_FALSE(queue.HasPendingScan());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyQueueOrder,
    testing::Values(
        QueueCase{"Nothing", {{}}, {}},
        QueueCase{
            "Characters", {{PcKey::Char('a'), PcKey::Char(13), PcKey::Char(255)}}, {'a', 13, 255}},
        QueueCase{"ExtendedKeyIsZeroThenItsScanCode", {{PcKey::Extended(81)}}, {0, 81}},
        QueueCase{"CtrlTwoIsZeroThenThree", {{PcKey::Extended(3)}}, {0, 3}},
        QueueCase{"MixedInOnePush",
                  {{PcKey::Char('q'), PcKey::Extended(73), PcKey::Extended(72), PcKey::Char('x')}},
                  {'q', 0, 73, 0, 72, 'x'}},
        QueueCase{
            "PushesKeepTheirOrder",
            {{PcKey::Char('a')}, {}, {PcKey::Extended(59), PcKey::Char('b')}, {PcKey::Char('c')}},
            {'a', 0, 59, 'b', 'c'}}),
    [](const testing::TestParamInfo<QueueCase>& test) { return std::string(test.param.name); });

TEST(KeyQueue, PendingScanCodeKeepsTheQueueFromBeingEmpty) {
  KeyQueue queue;
  queue.Push({PcKey::Extended(81)});
  EXPECT_FALSE(queue.HasPendingScan());
  EXPECT_EQ(queue.Take(), 0);
  EXPECT_TRUE(queue.HasPendingScan());
  // Empty has to count the pending scan code; otherwise a loop such as TakeAll would stop after
  // the 0 and lose the 81.
  EXPECT_FALSE(queue.Empty());
  EXPECT_EQ(queue.Take(), 81);
  EXPECT_TRUE(queue.Empty());
}

TEST(KeyQueue, PendingScanCodeComesBeforeKeysPushedAfterIt) {
  KeyQueue queue;
  queue.Push({PcKey::Extended(80)});
  EXPECT_EQ(queue.Take(), 0);
  queue.Push({PcKey::Char('z')});
  EXPECT_EQ(TakeAll(queue), (std::vector<int>{80, 'z'}));
}

TEST(KeyQueue, DropPendingScanDropsOnlyTheScanCode) {
  KeyQueue queue;
  // The first Take returns the 0 of key 73, so the drop removes the 73 and 'q' is next.
  queue.Push({PcKey::Extended(73), PcKey::Char('q')});
  EXPECT_EQ(queue.Take(), 0);
  queue.DropPendingScan();
  EXPECT_FALSE(queue.HasPendingScan());
  EXPECT_EQ(TakeAll(queue), std::vector<int>{'q'});

  queue.Push({PcKey::Char('a'), PcKey::Extended(81)});
  queue.DropPendingScan();  // nothing pending: the keys stay
  EXPECT_EQ(TakeAll(queue), (std::vector<int>{'a', 0, 81}));
}

TEST(KeyQueue, ClearDropsTheKeysAndThePendingScanCode) {
  KeyQueue queue;
  // After one Take, 81 is pending while 'x' and the key 72 still wait, so Clear has both kinds to
  // remove.
  queue.Push({PcKey::Extended(81), PcKey::Char('x'), PcKey::Extended(72)});
  EXPECT_EQ(queue.Take(), 0);
  queue.Clear();
  EXPECT_TRUE(queue.Empty());
  EXPECT_FALSE(queue.HasPendingScan());
  queue.Push({PcKey::Char('y')});
  EXPECT_EQ(TakeAll(queue), std::vector<int>{'y'});
}

}  // namespace
}  // namespace console
