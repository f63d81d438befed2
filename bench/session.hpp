#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame_capture.hpp"
#include "pty_process.hpp"
#include "screen_mirror.hpp"
#include "wait_watch.hpp"

namespace bench {

// What a program did with keys after which it waits again.
struct KeyHandling {
  Frame frame;            // what it sent for them, possibly nothing
  double ms_to_wait = 0;  // from the keys to its next wait for input
  double cpu_us = 0;      // its time on a processor meanwhile
};

// A program in the pseudo-terminal, its screen mirrored, every byte it sends counted.
class Session {
 public:
  Session(const std::vector<std::string>& argv, const std::string& directory,
          const testing_support::FarEnd& far_end = testing_support::kBlackTerminal);

  PtyProcess& process() { return process_; }
  const ScreenMirror& screen() const { return screen_; }
  std::size_t BytesReceived() const { return received_; }

  // Waits for the frame; when it does not come, the message also tells how the program ended.
  Frame Await(const FrameTest& test, const std::string& what, CaptureLimits limits = {});

  // Sends `keys` and returns the bytes and time of what the program answers, up to the frame.
  Frame Answer(std::string_view keys, const FrameTest& test, const std::string& what,
               double& milliseconds_taken);

  // Sends `keys` to the program waiting for input, waits until it waits again and then until its
  // output has been silent for `quiet`. Only for a single-threaded program.
  KeyHandling Handle(std::string_view keys, const std::string& what,
                     std::chrono::milliseconds quiet);

  // Reads to the program's end; what came then is counted too.
  ExitReport End(std::chrono::milliseconds limit);

 private:
  [[noreturn]] void Fail(const std::string& why);

  PtyProcess process_;
  ScreenMirror screen_;
  std::optional<WaitWatch> watch_;  // opened once the program runs, after its exec
  std::size_t received_ = 0;
};

double MillisecondsBetween(Clock::time_point from, Clock::time_point to);

}  // namespace bench
