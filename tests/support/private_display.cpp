/*
 * Starts Xvfb and learns through a pipe which display number it chose. The constructor does all
 * the work and waits for the answer, leaving either a name or a failure text behind.
 */
#include "support/private_display.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <chrono>

namespace testing_support {
namespace {

constexpr auto kStart = std::chrono::seconds(15);

// What Xvfb writes to its -displayfd once it listens: the display number and a line end.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  pollfd ready{fd, POLLIN, 0};
  const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(kStart);
  // The number may arrive in pieces, so reading goes on to the line end. The timeout applies to
  // each wait, and a closed pipe ends the loop through a read of 0.
  while (number.find('\n') == std::string::npos &&
         poll(&ready, 1, static_cast<int>(timeout.count())) > 0) {
    std::array<char, 16> chunk{};
    const ssize_t got = read(fd, chunk.data(), chunk.size());
    if (got <= 0) break;
    number.append(chunk.data(), static_cast<std::size_t>(got));
  }
  const std::size_t end = number.find('\n');
  // Digits without their line end count as no answer, since the number may be cut short.
  return end == std::string::npos ? std::string() : number.substr(0, end);
}

}  // namespace

PrivateDisplay::PrivateDisplay(const std::string& xvfb) {
  if (access(xvfb.c_str(), X_OK) != 0) {
    failure_ = xvfb + " is not there (package xvfb)";
    return;
  }
  std::array<int, 2> number{-1, -1};
  if (pipe2(number.data(), O_CLOEXEC) != 0) {
    failure_ = "no pipe for Xvfb's display number";
    return;
  }
  // Clears close-on-exec on the writing end alone, so that it survives Xvfb's exec while the
  // reading end does not.
  fcntl(number[1], F_SETFD, 0);
  ChildProcess::Options options;
  options.keep_fd = number[1];
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{xvfb, "-displayfd", std::to_string(number[1]), "-nolisten", "tcp",
                               "-screen", "0", "1024x768x24"},
      options);
  // Has to precede the read: with this copy open, an Xvfb that dies early would bring no end of
  // file, and the wait would last its full time.
  close(number[1]);
  const std::string display = ReadDisplayNumber(number[0]);
  close(number[0]);
  if (display.empty()) {
    failure_ = "Xvfb did not start (no display number within 15 s)";
    server_.reset();
    return;
  }
  name_ = ":" + display;
}

}  // namespace testing_support
