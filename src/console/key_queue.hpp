#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/pc_keys.hpp"

namespace console {

// The keys pressed and not yet read, handed out as the PC keyboard gives them: a key with a
// character as its code; a key without one as 0, its scan code then pending until the next read.
// Keys are taken from the front by an index and the store is emptied once all are taken: the
// console reads more keys only when none are left, so it never holds more than one read's worth.
class KeyQueue {
 public:
  void Push(const std::vector<PcKey>& keys);

  // Nothing to hand out: no key and no scan code pending.
  bool Empty() const { return pending_scan_ == 0 && next_ == keys_.size(); }
  bool HasPendingScan() const { return pending_scan_ != 0; }

  // The pending scan code if there is one, else the next key's code. Only when not Empty.
  std::uint8_t Take();

  void DropPendingScan() { pending_scan_ = 0; }
  void Clear();

 private:
  std::vector<PcKey> keys_;
  std::size_t next_ = 0;  // the first key not yet taken
  std::uint8_t pending_scan_ = 0;
};

}  // namespace console
