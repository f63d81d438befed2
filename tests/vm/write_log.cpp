#include "vm/write_log.hpp"

#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

namespace vm_test {
namespace {

constexpr std::uint64_t kMagic = 0x6a736677736872;
constexpr std::uint64_t kVersion = 1;
constexpr std::uint64_t kDiskSectorBytes = 512;

// The log's numbers are little-endian, as on the machines it is made on.
std::uint64_t LittleEndianAt(const std::string& bytes, std::size_t at, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i-- > 0;) {
    value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
  }
  return value;
}

std::string ReadExactly(int fd, std::uint64_t offset, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got =
        pread(fd, bytes.data() + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw std::system_error(errno, std::generic_category(), "reading the log");
    if (got == 0) throw std::runtime_error("the log ends inside an entry");
    done += static_cast<std::size_t>(got);
  }
  return bytes;
}

void WriteExactly(int fd, std::uint64_t offset, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put =
        pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) throw std::system_error(errno, std::generic_category(), "writing the disk");
    done += static_cast<std::size_t>(put);
  }
}

}  // namespace

// The log: a super block in its first sector (magic, version, number of entries, the log's
// sector size); then each entry as one sector of its own (sector, number of sectors, flags,
// length of a mark's name, and the name behind those), followed by a write's bytes in as many
// of the log's sectors as they fill.
std::vector<LogEntry> ReadWriteLog(int log_fd) {
  const std::string super = ReadExactly(log_fd, 0, 28);
  if (LittleEndianAt(super, 0, 8) != kMagic || LittleEndianAt(super, 8, 8) != kVersion) {
    throw std::runtime_error("no write log of version 1 here");
  }
  const std::uint64_t count = LittleEndianAt(super, 16, 8);
  const std::uint64_t log_sector = LittleEndianAt(super, 24, 4);
  if (log_sector < 32) throw std::runtime_error("the log's sector size is too small");
  std::vector<LogEntry> entries;
  std::uint64_t at = log_sector;
  for (std::uint64_t n = 0; n < count; ++n) {
    const std::string header = ReadExactly(log_fd, at, 32);
    LogEntry entry;
    entry.sector = LittleEndianAt(header, 0, 8);
    entry.sectors = LittleEndianAt(header, 8, 8);
    entry.flags = LittleEndianAt(header, 16, 8);
    const std::uint64_t name_bytes = LittleEndianAt(header, 24, 8);
    if (entry.Has(LogEntry::kMark)) {
      if (name_bytes > log_sector - 32) throw std::runtime_error("a mark's name is too long");
      entry.mark = ReadExactly(log_fd, at + 32, name_bytes);
    }
    at += log_sector;
    const bool has_bytes = !entry.Has(LogEntry::kMark) && !entry.Has(LogEntry::kDiscard);
    if (has_bytes) {
      entry.data_at = at;
      const std::uint64_t bytes = entry.sectors * kDiskSectorBytes;
      at += (bytes + log_sector - 1) / log_sector * log_sector;
    }
    entries.push_back(entry);
  }
  const off_t log_bytes = lseek(log_fd, 0, SEEK_END);
  if (log_bytes < 0 || static_cast<std::uint64_t>(log_bytes) < at) {
    throw std::runtime_error("the log ends inside a write's bytes");
  }
  return entries;
}

void ReplayEntry(int log_fd, const LogEntry& entry, int disk_fd) {
  if (!entry.ChangesDisk()) return;
  const std::uint64_t bytes = entry.sectors * kDiskSectorBytes;
  const std::string data = entry.Has(LogEntry::kDiscard)
                               ? std::string(bytes, '\0')
                               : ReadExactly(log_fd, entry.data_at, bytes);
  WriteExactly(disk_fd, entry.sector * kDiskSectorBytes, data);
}

}  // namespace vm_test
