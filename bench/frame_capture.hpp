#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "pty_process.hpp"
#include "screen_mirror.hpp"

namespace bench {

// Tells, from the screen and the bytes seen since the capture began, that the frame is there.
using FrameTest = std::function<bool(const ScreenMirror&, std::string_view seen)>;

struct CaptureLimits {
  // After the frame is there, output must stay silent this long before the frame counts as
  // ended: bytes that still come in this time belong to it.
  std::chrono::milliseconds quiet{30};
  std::chrono::milliseconds give_up{5000};
};

struct Frame {
  std::string bytes;
  Clock::time_point last_byte;
};

// Reads the program's output into `screen` until `test` holds and the output has gone quiet.
// Throws, showing what did arrive, when the frame does not come.
Frame CaptureFrame(PtyProcess& process, ScreenMirror& screen, const FrameTest& test,
                   const std::string& what, CaptureLimits limits = {});

// Reads whatever the program still sends into `screen` until the output has been silent for
// `quiet`; the frame may be empty.
Frame CaptureQuiet(PtyProcess& process, ScreenMirror& screen, std::chrono::milliseconds quiet);

// The bytes as C string escapes, for messages.
std::string EscapeBytes(std::string_view bytes);

}  // namespace bench
