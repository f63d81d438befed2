#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/far_end.hpp"

namespace bench {

using Clock = std::chrono::steady_clock;

struct Chunk {
  std::string bytes;
  Clock::time_point at;  // when read() handed the bytes over
};

enum class ReadOutcome { kBytes, kQuiet, kEnded };

struct ExitReport {
  bool exited = false;  // false: ended by a signal
  int code = 0;         // exit code, or the signal's number
  long max_rss_kib = 0;
  std::string rest;  // the output that came after the last Read
};

// A program run on the slave side of an 80 by 25 pseudo-terminal, with the master side here. A
// thread of its own does nothing but read and stamp the output, so that the time of each byte does
// not wait for whatever the caller does with the bytes before it; it also answers the questions
// for the background colour and the device attributes at once, as `far_end` does, as a terminal
// answers them from its own loop.
class PtyProcess {
 public:
  PtyProcess(const std::vector<std::string>& argv, const std::string& directory,
             const testing_support::FarEnd& far_end = testing_support::kBlackTerminal);
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  Clock::time_point started() const { return started_; }
  pid_t pid() const { return pid_; }

  // Writes all of `bytes` to the terminal and returns the moment just before the write.
  Clock::time_point Send(std::string_view bytes);

  // Waits at most `timeout` for output; kEnded once the program has closed the terminal and all
  // its output has been handed over.
  ReadOutcome Read(std::chrono::milliseconds timeout, Chunk& chunk);

  void Signal(int signal_number);

  // Reads until the program has closed the terminal, then reaps it.
  ExitReport Finish(std::chrono::milliseconds limit);

 private:
  ExitReport Reap();
  void ReadOutput();
  void AnswerQuestions(std::string_view output);
  void StopReading();

  int master_ = -1;
  int wake_[2] = {-1, -1};  // a byte written here ends the reading thread
  pid_t pid_ = -1;
  bool reaped_ = false;
  Clock::time_point started_;

  testing_support::FarEndAnswers far_end_;
  std::mutex lock_;
  std::condition_variable arrived_;
  std::deque<Chunk> output_;
  bool ended_ = false;
  std::thread reader_;
};

}  // namespace bench
