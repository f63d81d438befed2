/*
 * Hands out queued keys byte by byte: Extended(72) gives 0, then 72 on the next Take.
 */
#include "console/key_queue.hpp"

#include <utility>

namespace console {

void KeyQueue::Push(const std::vector<PcKey>& keys) {
  // Resets only when every key is taken, so a push keeps unread ones.
  if (next_ == keys_.size()) {
    keys_.clear();
    next_ = 0;
  }
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

std::uint8_t KeyQueue::Take() {
  if (pending_scan_ != 0) {
    return std::exchange(pending_scan_, 0);
  }
  const PcKey key = keys_[next_++];
  pending_scan_ = key.IsExtended() ? key.scan : 0;
  return key.code;
}

void KeyQueue::Clear() {
  keys_.clear();
  next_ = 0;
  pending_scan_ = 0;
}

}  // namespace console
