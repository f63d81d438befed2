#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "console/pc_keys.hpp"

namespace console {

// The keys pressed and not yet read, handed out as the PC keyboard gives them: a key with a
// character as its code; a key without one as 0, its scan code then pending until the next read.
class KeyQueue {
 public:
  void Push(const std::vector<PcKey>& keys);

  // Nothing to hand out: no key and no scan code pending.
  bool Empty() const { return pending_scan_ == 0 && keys_.empty(); }
  bool HasPendingScan() const { return pending_scan_ != 0; }

  // The pending scan code if there is one, else the next key's code. Only when not Empty.
  std::uint8_t Take();

  void DropPendingScan() { pending_scan_ = 0; }
  void Clear();

 private:
  std::deque<PcKey> keys_;
  std::uint8_t pending_scan_ = 0;
};

}  // namespace console
