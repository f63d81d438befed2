#pragma once

#include <atomic>

namespace console {

// Set by the break key at any moment (from a signal handler); taken by the console's break check.
class BreakFlag {
 public:
  void Set() noexcept { set_.store(true, std::memory_order_relaxed); }
  bool Take() noexcept { return set_.exchange(false, std::memory_order_relaxed); }
  bool IsSet() const noexcept { return set_.load(std::memory_order_relaxed); }

 private:
  static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");
  std::atomic<bool> set_{false};
};

}  // namespace console
