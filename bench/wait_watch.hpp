#pragma once

#include <sys/types.h>

#include <chrono>

#include "pty_process.hpp"

namespace bench {

// The kernel's account of a program's time on the processor so far.
struct RunCount {
  long runs = 0;      // times it was put on a processor
  double cpu_ns = 0;  // time it spent there, exact while it sleeps
};

// Tells from outside, without tracing, when a single-threaded program has gone back to waiting:
// it has been put on a processor since a given count and sleeps again. It samples the kernel's
// files on the program, about one sample every few microseconds.
class WaitWatch {
 public:
  explicit WaitWatch(pid_t pid);
  ~WaitWatch();
  WaitWatch(const WaitWatch&) = delete;
  WaitWatch& operator=(const WaitWatch&) = delete;

  // Waits until the program sleeps; its count then.
  RunCount AwaitSleep(std::chrono::milliseconds limit);

  // Waits until the program has run since `before` and sleeps again; gives the moment just before
  // the sample that first saw it so, and its count in `after`.
  Clock::time_point AwaitSleepAfter(const RunCount& before, std::chrono::milliseconds limit,
                                    RunCount& after);

 private:
  RunCount ReadCount() const;
  bool Sleeps() const;

  pid_t pid_;
  int schedstat_ = -1;  // /proc/<pid>/schedstat: time on a processor, time waiting, runs
  int stat_ = -1;       // /proc/<pid>/stat: its state among the rest
};

}  // namespace bench
