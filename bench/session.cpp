/*
 * Drives a program in a pseudo-terminal and measures how it answers: keys go out through the
 * process, and output is read back until a wanted frame or a silence. What each successful read
 * brings is added to one running total. A runtime error while waiting kills the program and is
 * thrown again with how it ended.
 */
#include "session.hpp"

#include <signal.h>

#include <stdexcept>

namespace bench {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kEndLimit{5000};
// A key is handled in well under a millisecond; far longer means it is waiting for something else.
constexpr milliseconds kHandleLimit{1000};

}  // namespace

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The mirror's replies go back through `process_` by way of `this`, so the session must stay where
// it was built.
Session::Session(const std::vector<std::string>& argv, const std::string& directory,
                 const testing_support::FarEnd& far_end)
    : process_(argv, directory, far_end),
      screen_([this](std::string_view reply) { process_.Send(reply); }) {}

void Session::Fail(const std::string& why) {
  // Killed first, so that Finish need not wait for a stuck program; one that has already ended
  // keeps its own exit code.
  process_.Signal(SIGKILL);
  const ExitReport end = process_.Finish(kEndLimit);
  throw std::runtime_error(why + (end.exited ? "; exit code " : "; signal ") +
                           std::to_string(end.code));
}

Frame Session::Await(const FrameTest& test, const std::string& what, CaptureLimits limits) {
  try {
    Frame frame = CaptureFrame(process_, screen_, test, what, limits);
    received_ += frame.bytes.size();
    return frame;
  } catch (const std::runtime_error& missing) {
    Fail(missing.what());
  }
}

Frame Session::Answer(std::string_view keys, const FrameTest& test, const std::string& what,
                      double& milliseconds_taken) {
  const Clock::time_point sent = process_.Send(keys);
  Frame frame = Await(test, what);
  milliseconds_taken = MillisecondsBetween(sent, frame.last_byte);
  return frame;
}

KeyHandling Session::Handle(std::string_view keys, const std::string& what, milliseconds quiet) {
  if (!watch_) watch_.emplace(process_.pid());
  KeyHandling handling;
  try {
    // Counted while asleep and before the keys go out, or an earlier run could pass for their
    // handling.
    const RunCount before = watch_->AwaitSleep(kHandleLimit);
    const Clock::time_point sent = process_.Send(keys);
    RunCount after;
    const Clock::time_point waiting = watch_->AwaitSleepAfter(before, kHandleLimit, after);
    handling.ms_to_wait = MillisecondsBetween(sent, waiting);
    // Nanoseconds to microseconds: 250000 more on the count gives 250.
    handling.cpu_us = (after.cpu_ns - before.cpu_ns) / 1000;
  } catch (const std::runtime_error& stuck) {
    Fail(what + ": " + stuck.what());
  }
  // Read only now, which keeps the wait for silence out of both times.
  handling.frame = CaptureQuiet(process_, screen_, quiet);
  received_ += handling.frame.bytes.size();
  return handling;
}

ExitReport Session::End(milliseconds limit) {
  ExitReport end = process_.Finish(limit);
  received_ += end.rest.size();
  return end;
}

}  // namespace bench
