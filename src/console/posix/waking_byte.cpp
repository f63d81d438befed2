/*
 * Holds the one process-wide descriptor through which signal handlers wake a waiting poll.
 */
#include "console/posix/waking_byte.hpp"

#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace console {
namespace {

std::atomic<int> g_wake_fd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read from signal handlers");

}  // namespace

void SetWakeFd(int fd) noexcept { g_wake_fd.store(fd); }

void WakeWaitingRead() noexcept {
  // The interrupted code may be about to read errno, so the write must not change it.
  const int saved_errno = errno;
  if (const int fd = g_wake_fd.load(); fd >= 0) (void)!write(fd, "!", 1);
  errno = saved_errno;
}

}  // namespace console
