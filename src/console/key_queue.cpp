/*
 * Splits an extended key over two reads: Ctrl-2 leaves as 0, then as 3, which waits in
 * pending_scan_ ahead of later keys.
 */
#include "console/key_queue.hpp"

#include <utility>

namespace console {

void KeyQueue::Push(const std::vector<PcKey>& keys) {
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

std::uint8_t KeyQueue::Take() {
  if (pending_scan_ != 0) {
    return std::exchange(pending_scan_, 0);
  }
  const PcKey key = keys_.front();
  keys_.pop_front();
  pending_scan_ = key.IsExtended() ? key.scan : 0;
  return key.code;
}

void KeyQueue::Clear() {
  keys_.clear();
  pending_scan_ = 0;
}

}  // namespace console
