// Replays a disk's write log, as the kernel's log-writes target keeps it, onto another disk:
//   log_replay points LOG MARK     the power cuts to try after the mark named MARK, one a line:
//                                  the last entry done, the base, and the entries on top of it
//   log_replay count LOG           the number of entries
//   log_replay list LOG            every entry, one a line: its number, flags, first sector,
//                                  sectors and a mark's name
//   log_replay mark LOG MARK       the number of the entry that is the mark named MARK
//   log_replay apply LOG DISK FROM TO   replays entries FROM to TO
//   log_replay apply-some LOG DISK N... replays the entries named, in their order
// Entries are numbered from 0. Exit code 0, or 2 with a line on standard error.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "vm/crash_points.hpp"
#include "vm/write_log.hpp"

namespace {

using vm_test::LogEntry;

class OpenFile {
 public:
  OpenFile(const std::string& path, int flags) : fd_(open(path.c_str(), flags | O_CLOEXEC)) {
    if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "opening " + path);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() { close(fd_); }
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::size_t MarkIndex(const std::vector<LogEntry>& entries, const std::string& name) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].Has(LogEntry::kMark) && entries[i].mark == name) return i;
  }
  throw std::runtime_error("no mark named " + name + " in the log");
}

std::size_t EntryNumber(const std::string& text, std::size_t count) {
  const std::size_t n = std::stoul(text);
  if (n >= count) throw std::runtime_error("no entry " + text + " in the log");
  return n;
}

// Replaying ends with the disk's own flush, so that whoever opens it next reads it all.
void Replay(const OpenFile& log, const std::vector<LogEntry>& entries,
            const std::vector<std::size_t>& chosen, const std::string& disk_path) {
  const OpenFile disk(disk_path, O_WRONLY);
  for (std::size_t n : chosen) vm_test::ReplayEntry(log.fd(), entries[n], disk.fd());
  if (fsync(disk.fd()) != 0) {
    throw std::system_error(errno, std::generic_category(), "flushing " + disk_path);
  }
}

void PrintPoints(const std::vector<LogEntry>& entries, std::size_t mark) {
  for (const vm_test::CrashPoint& point : vm_test::CrashPointsFrom(entries, mark + 1)) {
    std::cout << point.at << ' ' << point.base;
    for (std::size_t n : point.extra) std::cout << ' ' << n;
    std::cout << '\n';
  }
}

void PrintEntries(const std::vector<LogEntry>& entries) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::cout << i << ' ' << entries[i].flags << ' ' << entries[i].sector << ' '
              << entries[i].sectors << ' ' << entries[i].mark << '\n';
  }
}

// The entries that `apply FROM TO` or `apply-some N...` name, from args[3] on.
std::vector<std::size_t> ChosenEntries(const std::vector<std::string>& args, std::size_t count) {
  std::vector<std::size_t> chosen;
  if (args[0] == "apply") {
    const std::size_t last = EntryNumber(args.at(4), count);
    for (std::size_t n = EntryNumber(args.at(3), count); n <= last; ++n) chosen.push_back(n);
  } else {
    for (std::size_t i = 3; i < args.size(); ++i) chosen.push_back(EntryNumber(args[i], count));
  }
  return chosen;
}

int Run(const std::vector<std::string>& args) {
  const std::string command = args.empty() ? "" : args[0];
  const bool known = (args.size() == 2 && (command == "count" || command == "list")) ||
                     (args.size() == 3 && (command == "mark" || command == "points")) ||
                     (args.size() == 5 && command == "apply") ||
                     (args.size() >= 3 && command == "apply-some");
  if (!known) throw std::runtime_error("usage: see the top of log_replay.cpp");
  const OpenFile log(args[1], O_RDONLY);
  const std::vector<LogEntry> entries = vm_test::ReadWriteLog(log.fd());
  if (command == "count") {
    std::cout << entries.size() << '\n';
  } else if (command == "list") {
    PrintEntries(entries);
  } else if (command == "mark") {
    std::cout << MarkIndex(entries, args[2]) << '\n';
  } else if (command == "points") {
    PrintPoints(entries, MarkIndex(entries, args[2]));
  } else {
    Replay(log, entries, ChosenEntries(args, entries.size()), args[2]);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::cerr << "log_replay: " << error.what() << '\n';
    return 2;
  }
}
