#include "console/posix/pen_reset.hpp"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "console/posix/ansi_emitter.hpp"

namespace console {
namespace {

// Enough for a slow line to make room; a stopped terminal or a window that reads no more gets
// nothing.
constexpr int kRoomWaitMs = 250;

volatile sig_atomic_t g_pen_fd = -1;

}  // namespace

void KeepPenTerminal(int fd) noexcept { g_pen_fd = fd; }

void ResetTerminalPen() noexcept {
  const int fd = g_pen_fd;
  if (fd < 0) return;
  const int saved_errno = errno;
  std::string_view bytes = kResetColours;
  while (!bytes.empty()) {
    pollfd entry{fd, POLLOUT, 0};
    const int ready = poll(&entry, 1, kRoomWaitMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (entry.revents & POLLOUT) == 0) break;
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (!(written < 0 && errno == EINTR)) {
      break;
    }
  }
  errno = saved_errno;
}

}  // namespace console
