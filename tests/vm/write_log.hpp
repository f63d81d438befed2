#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vm_test {

// One entry of the log that the kernel's log-writes target keeps of a disk: a write with its
// bytes, a flush, a discard or a mark, in the order the disk completed them.
struct LogEntry {
  static constexpr std::uint64_t kFlush = 1 << 0;
  static constexpr std::uint64_t kFua = 1 << 1;
  static constexpr std::uint64_t kDiscard = 1 << 2;
  static constexpr std::uint64_t kMark = 1 << 3;

  std::uint64_t sector = 0;   // where on the disk, in 512-byte sectors
  std::uint64_t sectors = 0;  // how many
  std::uint64_t flags = 0;
  std::uint64_t data_at = 0;  // the log's byte offset of a write's bytes
  std::string mark;           // a mark's name

  bool Has(std::uint64_t flag) const { return (flags & flag) != 0; }
  // Whether replaying it changes the disk.
  bool ChangesDisk() const { return !Has(kMark) && sectors != 0; }
};

// The entries of the log on `log_fd`, read from its super block on. Throws std::runtime_error
// for a log that is not one, or that ends before its last entry.
std::vector<LogEntry> ReadWriteLog(int log_fd);

// Puts `entry` on the disk `disk_fd` as the disk had it: a write's bytes, or zero bytes for a
// discard, whose sectors read as undefined.
void ReplayEntry(int log_fd, const LogEntry& entry, int disk_fd);

}  // namespace vm_test
