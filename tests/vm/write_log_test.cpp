// The write log read as the kernel's log-writes target lays it out, built here byte by byte in a
// real file, and replayed onto another.

#include "vm/write_log.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/file_bytes.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadBytes;
using testing_support::WriteBytes;
using vm_test::LogEntry;

constexpr std::size_t kSector = 512;

// Puts the lowest byte first, so 512 at width 4 becomes 00 02 00 00. The width must not exceed 8,
// since a shift by 64 bits or more is undefined.
std::string LittleEndian(std::uint64_t value, std::size_t width) {
  std::string bytes;
  for (std::size_t i = 0; i < width; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
  return bytes;
}

// Rounds up to whole sectors with zero bytes: 28 bytes become 512, 512 stay 512, and an empty
// string stays empty.
std::string Sector(std::string bytes) {
  bytes.resize((bytes.size() + kSector - 1) / kSector * kSector, '\0');
  return bytes;
}

// The name starts at byte 32, after four 8-byte fields, and its length is stored because the zero
// padding hides where it ends. A write's data is not included; the caller appends it right after.
std::string Header(std::uint64_t sector, std::uint64_t sectors, std::uint64_t flags,
                   const std::string& name = "") {
  return Sector(LittleEndian(sector, 8) + LittleEndian(sectors, 8) + LittleEndian(flags, 8) +
                LittleEndian(name.size(), 8) + name);
}

std::string Super(std::uint64_t entries, std::uint64_t magic = 0x6a736677736872) {
  return Sector(LittleEndian(magic, 8) + LittleEndian(1, 8) + LittleEndian(entries, 8) +
                LittleEndian(kSector, 4));
}

class WriteLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests that run at the same time out of each other's files.
    directory_ = fs::temp_directory_path() /
                 ("write-log-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }

  // The log stays on disk after the descriptor is closed, so a test can reopen it to replay the
  // entries.
  std::vector<LogEntry> Read(const std::string& log) {
    WriteBytes(directory_ / "log", log);
    const int fd = open((directory_ / "log").c_str(), O_RDONLY);
    std::vector<LogEntry> entries;
    try {
      entries = vm_test::ReadWriteLog(fd);
    } catch (...) {
      // The refusal tests expect a throw, so the descriptor has to be closed on this path too.
      close(fd);
      throw;
    }
    close(fd);
    return entries;
  }

  fs::path directory_;
};

// A two-sector write, a mark, a flush, a discard and a forced one-sector write, replayed in turn
// onto a disk of eight sectors.
TEST_F(WriteLogTest, ReadsEachKindOfEntryAndReplaysItsBytes) {
  const std::string two_sectors = std::string(kSector, 'a') + std::string(kSector, 'b');
  // The discard names one sector but has no data behind it, so the next header follows at once.
  // Only the two writes carry bytes.
  const std::string log = Super(5) + Header(2, 2, 0) + two_sectors +
                          Header(0, 0, LogEntry::kMark, "install") +
                          Header(0, 0, LogEntry::kFlush) + Header(3, 1, LogEntry::kDiscard) +
                          Header(6, 1, LogEntry::kFua) + std::string(kSector, 'c');
  const std::vector<LogEntry> entries = Read(log);

  // Stops the test here on a wrong count, before the indexing below could run past the end.
  ASSERT_EQ(entries.size(), 5U);
  EXPECT_EQ(entries[1].mark, "install");
  EXPECT_TRUE(entries[0].ChangesDisk());
  EXPECT_FALSE(entries[1].ChangesDisk());
  EXPECT_FALSE(entries[2].ChangesDisk());
  EXPECT_TRUE(entries[2].Has(LogEntry::kFlush));
  EXPECT_TRUE(entries[3].ChangesDisk());
  EXPECT_TRUE(entries[4].Has(LogEntry::kFua));

  // The filler differs from the written letters and from zero, so any sector touched by mistake
  // shows up.
  WriteBytes(directory_ / "disk", std::string(8 * kSector, 'x'));
  const int log_fd = open((directory_ / "log").c_str(), O_RDONLY);
  const int disk_fd = open((directory_ / "disk").c_str(), O_WRONLY);
  // Order matters: the first write puts 'b' in sector 3 and the later discard zeroes it. The other
  // way round, 'b' would remain.
  for (const LogEntry& entry : entries) vm_test::ReplayEntry(log_fd, entry, disk_fd);
  close(disk_fd);
  close(log_fd);
  EXPECT_EQ(ReadBytes(directory_ / "disk"),
            std::string(2 * kSector, 'x') + std::string(kSector, 'a') + std::string(kSector, '\0') +
                std::string(2 * kSector, 'x') + std::string(kSector, 'c') +
                std::string(kSector, 'x'));
}

TEST_F(WriteLogTest, RefusesWhatIsNoWholeLog) {
  // With no entries promised, the magic number is the only thing left to refuse.
  EXPECT_THROW(Read(Super(0, 0x1234)), std::runtime_error) << "another magic number";
  EXPECT_THROW(Read(Super(2) + Header(0, 1, 0) + std::string(kSector, 'a')), std::runtime_error)
      << "an entry missing";
  // The header promises two sectors, 1024 bytes, but the file ends after 512.
  EXPECT_THROW(Read(Super(1) + Header(0, 2, 0) + std::string(kSector, 'a')), std::runtime_error)
      << "a write's bytes cut short";
}

}  // namespace
