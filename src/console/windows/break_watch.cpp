/*
 * Keeps one flag and one wake event behind a lock, so that a break noted on another thread either
 * reaches both while they are registered or finds none and reports false.
 */
#include "console/windows/break_watch.hpp"

#include "console/windows/exclusive_lock.hpp"

namespace console {
namespace {

SRWLOCK g_lock = SRWLOCK_INIT;
BreakFlag* g_flag = nullptr;
HANDLE g_wake_event = nullptr;

}  // namespace

void WatchBreakKey(BreakFlag& flag, HANDLE wake_event) noexcept {
  const ExclusiveLock lock(g_lock);
  g_flag = &flag;
  g_wake_event = wake_event;
}

void UnwatchBreakKey() noexcept {
  const ExclusiveLock lock(g_lock);
  g_flag = nullptr;
  g_wake_event = nullptr;
}

bool NoteBreakKey() noexcept {
  const ExclusiveLock lock(g_lock);
  if (g_flag == nullptr) return false;
  g_flag->Set();
  SetEvent(g_wake_event);
  return true;
}

}  // namespace console
