#pragma once

#include <chrono>
#include <functional>

namespace installer {

// Calls `try_lock` until it gives a code that `is_held_by_another` does not take for another
// program's hold, or until `deadline`, and gives that last code. It sleeps between tries
// rather than spinning: the first retries come soon, for the usual holder is another install
// that ends within milliseconds, and they grow apart, so that a long wait costs a few dozen
// wake-ups.
int WaitForLock(std::chrono::steady_clock::time_point deadline,
                const std::function<int()>& try_lock,
                const std::function<bool(int)>& is_held_by_another);

}  // namespace installer
