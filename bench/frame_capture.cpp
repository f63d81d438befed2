/*
 * Collects a program's output chunk by chunk, keeping the raw bytes and feeding them to the screen
 * mirror, until the frame counts as over. CaptureFrame first waits for its test to hold, against
 * one overall deadline, and then for silence; CaptureQuiet has the second phase only. The time
 * kept is that of the last chunk, so the silent wait is not part of it.
 */
#include "frame_capture.hpp"

#include <cstdio>
#include <stdexcept>

namespace bench {
namespace {

// Never negative, and cut to whole milliseconds: 0.4 ms left gives 0, and FrameComplete then asks
// the clock itself.
std::chrono::milliseconds TimeLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? left : std::chrono::milliseconds(0);
}

std::runtime_error MissingFrame(const std::string& what, const Frame& frame, const char* why) {
  return std::runtime_error(what + ": " + why + "; received " + std::to_string(frame.bytes.size()) +
                            " bytes: \"" + EscapeBytes(frame.bytes) + "\"");
}

// When a read brings no bytes: true if the frame was seen and is whole; a failure if the program
// ended or the time ran out before it was seen; false to wait on.
bool FrameComplete(ReadOutcome outcome, bool there, Clock::time_point deadline,
                   const std::string& what, const Frame& frame) {
  // Comes first, so a program that ends right after its frame still yields the frame.
  if (there) return true;
  if (outcome == ReadOutcome::kEnded) throw MissingFrame(what, frame, "the program ended first");
  if (Clock::now() >= deadline) throw MissingFrame(what, frame, "timed out");
  return false;
}

}  // namespace

Frame CaptureFrame(PtyProcess& process, ScreenMirror& screen, const FrameTest& test,
                   const std::string& what, CaptureLimits limits) {
  // Set once, so output that trickles in does not push the limit back.
  const Clock::time_point deadline = Clock::now() + limits.give_up;
  Frame frame;
  bool there = false;
  Chunk chunk;
  while (true) {
    const auto wait = there ? limits.quiet : TimeLeft(deadline);
    const ReadOutcome outcome = process.Read(wait, chunk);
    if (outcome != ReadOutcome::kBytes) {
      if (FrameComplete(outcome, there, deadline, what, frame)) return frame;
      continue;
    }
    frame.bytes += chunk.bytes;
    frame.last_byte = chunk.at;
    screen.Feed(chunk.bytes);
    // Once the test has held it is not asked again; later bytes still join the frame.
    there = there || test(screen, frame.bytes);
  }
}

Frame CaptureQuiet(PtyProcess& process, ScreenMirror& screen, std::chrono::milliseconds quiet) {
  Frame frame;
  Chunk chunk;
  while (process.Read(quiet, chunk) == ReadOutcome::kBytes) {
    frame.bytes += chunk.bytes;
    frame.last_byte = chunk.at;
    screen.Feed(chunk.bytes);
  }
  return frame;
}

std::string EscapeBytes(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    // Unsigned, so that bytes above 127 reach the hex branch as two digits: 0xe9 becomes \xe9.
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\\' || byte == '"') {
      text += '\\';
      text += c;
    } else if (byte >= 32 && byte < 127) {
      text += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      text += escape;
    }
  }
  return text;
}

}  // namespace bench
