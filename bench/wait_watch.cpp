#include "wait_watch.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace bench {
namespace {

int OpenProcessFile(pid_t pid, const char* name) {
  const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  return fd;
}

// A file of /proc is made anew on every read from its start.
std::string ReadWhole(int fd) {
  char buffer[512];
  const ssize_t got = pread(fd, buffer, sizeof buffer - 1, 0);
  if (got <= 0) throw std::runtime_error("the program's /proc files are gone");
  return std::string(buffer, static_cast<std::size_t>(got));
}

}  // namespace

WaitWatch::WaitWatch(pid_t pid)
    : pid_(pid),
      schedstat_(OpenProcessFile(pid, "schedstat")),
      stat_(OpenProcessFile(pid, "stat")) {}

WaitWatch::~WaitWatch() {
  close(schedstat_);
  close(stat_);
}

RunCount WaitWatch::ReadCount() const {
  const std::string figures = ReadWhole(schedstat_);
  RunCount count;
  char* end = nullptr;
  count.cpu_ns = std::strtod(figures.c_str(), &end);
  std::strtod(end, &end);  // the time it waited for a processor
  count.runs = std::strtol(end, nullptr, 10);
  return count;
}

// The state follows the command name in parentheses, which may itself hold any character.
bool WaitWatch::Sleeps() const {
  const std::string status = ReadWhole(stat_);
  const std::size_t name_end = status.rfind(')');
  return name_end != std::string::npos && name_end + 2 < status.size() &&
         status[name_end + 2] == 'S';
}

RunCount WaitWatch::AwaitSleep(std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    const RunCount count = ReadCount();
    if (Sleeps()) return count;
  }
  throw std::runtime_error("process " + std::to_string(pid_) + " did not wait for input");
}

// The count is read before the state: a count that has grown and then a sleep can only mean that
// the program ran and went back to waiting.
Clock::time_point WaitWatch::AwaitSleepAfter(const RunCount& before,
                                             std::chrono::milliseconds limit, RunCount& after) {
  const Clock::time_point deadline = Clock::now() + limit;
  while (true) {
    const Clock::time_point sampled = Clock::now();
    if (sampled >= deadline) break;
    after = ReadCount();
    if (after.runs > before.runs && Sleeps()) {
      after = ReadCount();  // the time on the processor is settled once it sleeps
      return sampled;
    }
  }
  throw std::runtime_error("process " + std::to_string(pid_) + " did not go back to waiting");
}

}  // namespace bench
