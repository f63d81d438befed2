#include "installer/lock_wait.hpp"

#include <algorithm>
#include <thread>

namespace installer {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kFirstRetry{1};
constexpr std::chrono::milliseconds kLongestRetry{50};

}  // namespace

int WaitForLock(Clock::time_point deadline, const std::function<int()>& try_lock,
                const std::function<bool(int)>& is_held_by_another) {
  std::chrono::milliseconds retry = kFirstRetry;
  for (;;) {
    const int code = try_lock();
    const Clock::time_point now = Clock::now();
    if (!is_held_by_another(code) || now >= deadline) {
      return code;
    }
    std::this_thread::sleep_for(std::min<Clock::duration>(retry, deadline - now));
    retry = std::min(retry * 2, kLongestRetry);
  }
}

}  // namespace installer
