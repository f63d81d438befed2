#include "runtime/dos/bios_clock.hpp"

#include <ctime>

#include "runtime/dos/far_memory.hpp"
#include "runtime/dos/processor.hpp"

namespace dos {
namespace {

constexpr std::uint32_t kTicksPerDay = 0x1800B0;  // when the BIOS count starts again from 0

std::uint32_t g_first_count = 0;
std::uint32_t g_last_count = 0;
std::int64_t g_days = 0;
bool g_started = false;

// The count is four bytes that the timer's interrupt changes: read them with it held off.
std::uint32_t ReadBiosCount() {
  HoldInterrupts();
  const std::uint32_t count = PeekBiosLong(kBiosTicks);
  AllowInterrupts();
  return count;
}

}  // namespace

Ticks TicksSinceStart() {
  const std::uint32_t count = ReadBiosCount();
  if (!g_started) {
    g_started = true;
    g_first_count = count;
    g_last_count = count;
  }
  if (count < g_last_count) ++g_days;
  g_last_count = count;
  return Ticks(g_days * kTicksPerDay + count - static_cast<std::int64_t>(g_first_count));
}

// The clock starts part way into a tick, so one tick more than the duration's own is waited.
void WaitAtLeast(std::chrono::nanoseconds duration) {
  const Ticks deadline = TicksSinceStart() + std::chrono::ceil<Ticks>(duration) + Ticks(1);
  while (TicksSinceStart() < deadline) AwaitInterrupt();
}

}  // namespace dos

// The C++ library's steady clock and sleep, on the BIOS timer.
std::chrono::steady_clock::time_point std::chrono::steady_clock::now() noexcept {
  return time_point(std::chrono::duration_cast<duration>(dos::TicksSinceStart()));
}

extern "C" int nanosleep(const timespec* request, timespec* remaining) {
  dos::WaitAtLeast(std::chrono::seconds(request->tv_sec) +
                   std::chrono::nanoseconds(request->tv_nsec));
  if (remaining != nullptr) *remaining = timespec{};
  return 0;
}
