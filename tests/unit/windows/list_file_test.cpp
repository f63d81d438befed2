// The list's file calls over Windows' own, on real files under wine: offsets
// past 4 GiB, the lock against another handle, and the append's bytes and
// faults through them (a full disk and a read-only disk where the test run
// provides them).

#include "installer/list_file.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "installer/error_numbers.hpp"
#include "installer/module_list.hpp"
#include "support/file_bytes.hpp"

namespace installer {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::kOldList;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

constexpr const char* kListName = "3RDPARTY.DAT";
const std::string kEntry = "C:\\ADDON\\QUIMBREL.EXE * C:\\GAME\r\n`5T`#h`5e\r\n";

// Another program's handle of the file, holding the whole of it locked while it
// lives.
class ForeignLock {
 public:
  explicit ForeignLock(const fs::path& path)
      : file_(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr)) {
    OVERLAPPED whole{};
    locked_ = file_ != INVALID_HANDLE_VALUE &&
              LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                         MAXDWORD, &whole);
  }
  ~ForeignLock() { Release(); }
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;

  bool locked() const { return locked_; }

  void Release() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE file_;
  bool locked_ = false;
};

// A fresh directory as the working directory; the old one is put back
// afterwards.
class WindowsListFileTest : public testing::Test {
 protected:
  void SetUp() override {
    start_ = fs::current_path();
    directory_ = MakeDirectory(fs::temp_directory_path());
    fs::current_path(directory_);
  }

  void TearDown() override {
    fs::current_path(start_);
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }

  static fs::path MakeDirectory(const fs::path& parent) {
    fs::path directory = parent / ("quimbrel-list-" + std::to_string(GetCurrentProcessId()) + "-" +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(directory);
    return directory;
  }

  fs::path List() const { return directory_ / kListName; }

  fs::path start_;
  fs::path directory_;
};

TEST_F(WindowsListFileTest, OpenFaultsHaveTheProgramsNumbers) {
  fs::create_directory(directory_ / "DIR");
  const struct {
    const char* name;
    int error_number;
  } cases[] = {{"MISSING.DAT", 2}, {"MISSING\\LIST.DAT", 3}, {"DIR", 5}};
  for (const auto& open : cases) {
    ListFile list;
    const int code = list.Open(open.name, 0ms);
    EXPECT_EQ(ErrorNumberFor(code, FileOperation::kOpenFile), open.error_number) << open.name;
    EXPECT_FALSE(fs::exists(directory_ / open.name) && !fs::is_directory(directory_ / open.name))
        << "the file was made";
  }
}

// A device or a pipe in the list's place is no list: access denied, before anything is read or
// written (the null device would take every write and an install would say INSTALLED).
TEST_F(WindowsListFileTest, DeviceOrPipeIsDenied) {
  const std::wstring pipe_name =
      L"\\\\.\\pipe\\quimbrel-list-" + std::to_wstring(GetCurrentProcessId());
  const HANDLE pipe = CreateNamedPipeW(pipe_name.c_str(), PIPE_ACCESS_DUPLEX,
                                       PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  for (const std::string& name :
       {std::string("NUL"), std::string(pipe_name.begin(), pipe_name.end())}) {
    ListFile list;
    EXPECT_EQ(ErrorNumberFor(list.Open(name, 0ms), FileOperation::kOpenFile), 5) << name;
  }
  CloseHandle(pipe);
}

TEST_F(WindowsListFileTest, ReadsWritesCutsAndMeasuresAtOffsets) {
  WriteBytes(List(), "0123456789");
  ListFile list;
  ASSERT_EQ(list.Open(kListName, 0ms), 0);
  EXPECT_EQ(list.WriteAt(3, "abc"), 0);
  EXPECT_EQ(list.WriteAt(12, "ZZ"),
            0);  // past the end: the gap reads as zero bytes
  std::int64_t size = 0;
  EXPECT_EQ(list.Measure(size), 0);
  EXPECT_EQ(size, 14);
  std::string bytes(8, '?');
  EXPECT_EQ(list.ReadAt(8, bytes), 0);
  EXPECT_EQ(bytes, std::string("89\0\0ZZ", 6)) << "a read at the end keeps what it got";
  std::string beyond(4, '?');
  EXPECT_EQ(list.ReadAt(20, beyond), 0);
  EXPECT_EQ(beyond, "");
  EXPECT_EQ(list.CutAt(5), 0);
  EXPECT_EQ(list.Flush(), 0);
  EXPECT_EQ(list.Close(), 0);
  EXPECT_EQ(ReadBytes(List()), "012ab");
}

// The offsets take all 64 bits: a list larger than 4 GiB (sparse on the host)
// is read and written at its end, not at the end less 4 GiB.
TEST_F(WindowsListFileTest, OffsetsPastFourGibibytes) {
  constexpr std::int64_t kFar = (std::int64_t{5} << 30) + 7;
  WriteBytes(List(), "head");
  ListFile list;
  ASSERT_EQ(list.Open(kListName, 0ms), 0);
  ASSERT_EQ(list.WriteAt(kFar, "tail"), 0);
  std::int64_t size = 0;
  EXPECT_EQ(list.Measure(size), 0);
  EXPECT_EQ(size, kFar + 4);
  std::string bytes(8, '?');
  EXPECT_EQ(list.ReadAt(kFar - 2, bytes), 0);
  EXPECT_EQ(bytes, std::string("\0\0tail", 6));
  std::string head(4, '?');
  EXPECT_EQ(list.ReadAt(0, head), 0);
  EXPECT_EQ(head, "head");
  EXPECT_EQ(list.CutAt(4), 0);
  EXPECT_EQ(list.Close(), 0);
  EXPECT_EQ(ReadBytes(List()), "head");
}

TEST_F(WindowsListFileTest, LockHeldByAnotherIsALockViolationAfterTheWait) {
  WriteBytes(List(), kOldList);
  const ForeignLock other(List());
  ASSERT_TRUE(other.locked());
  ListFile list;
  const Clock::time_point start = Clock::now();
  ASSERT_EQ(list.Open(kListName, 300ms), 0);
  const int code = list.Lock();
  const Clock::duration waited = Clock::now() - start;
  EXPECT_EQ(ErrorNumberFor(code, FileOperation::kLock), kLockViolation);
  EXPECT_GE(waited, 300ms);
  EXPECT_LT(waited, 2s);
}

TEST_F(WindowsListFileTest, LockReleasedWithinTheWaitIsTaken) {
  WriteBytes(List(), kOldList);
  ForeignLock other(List());
  ASSERT_TRUE(other.locked());
  ListFile list;
  ASSERT_EQ(list.Open(kListName, 5s), 0);
  std::thread releaser([&other] {
    std::this_thread::sleep_for(200ms);
    other.Release();
  });
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(list.Lock(), 0);
  EXPECT_GE(Clock::now() - start, 200ms);
  releaser.join();
}

TEST_F(WindowsListFileTest, LockIsKeptUntilTheClose) {
  WriteBytes(List(), kOldList);
  ListFile list;
  ASSERT_EQ(list.Open(kListName, 1s), 0);
  ASSERT_EQ(list.Lock(), 0);
  EXPECT_FALSE(ForeignLock(List()).locked());
  ASSERT_EQ(list.Close(), 0);
  EXPECT_TRUE(ForeignLock(List()).locked());
}

TEST_F(WindowsListFileTest, AppendToAListLockedThroughoutIsError33AndChangesNothing) {
  WriteBytes(List(), kOldList);
  const ForeignLock other(List());
  ASSERT_TRUE(other.locked());
  const std::optional<FileFault> fault = AppendModuleEntry(kListName, kEntry);
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->error_number, 33);
  EXPECT_EQ(fault->place, StopPlace::kLockList);
  EXPECT_EQ(ReadBytes(List()), kOldList);
}

// A small file system of the host's, mounted by the test run (it needs root)
// and reached through drive Z:.
std::optional<fs::path> DiskFromRun(const char* variable) {
  const char* path = std::getenv(variable);
  if (path == nullptr || *path == '\0') return std::nullopt;
  return fs::path(path);
}

TEST_F(WindowsListFileTest, FullDiskIsError101AndTheListIsPutBack) {
  const std::optional<fs::path> disk = DiskFromRun("QUIMBREL_SMALL_DISK");
  if (!disk) GTEST_SKIP() << "QUIMBREL_SMALL_DISK names no small disk";
  const fs::path game = MakeDirectory(*disk);
  fs::current_path(game);
  // One whole page of the file system: the entry needs a block of its own.
  const std::string list = std::string(4094, 'L') + "\r\n";
  WriteBytes(game / kListName, list);
  {
    // Takes every free block, so the next block any file needs is refused.
    std::ofstream filler(game / "FILLER", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
      filler.flush();
    }
  }
  const std::optional<FileFault> fault = AppendModuleEntry(kListName, kEntry);
  fs::current_path(directory_);
  const std::string after = ReadBytes(game / kListName);
  std::error_code ignored;
  fs::remove_all(game, ignored);
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->error_number, kDiskFull);
  EXPECT_EQ(after, list);
}

TEST_F(WindowsListFileTest, ReadOnlyDiskDeniesTheList) {
  const std::optional<fs::path> disk = DiskFromRun("QUIMBREL_READ_ONLY_DISK");
  if (!disk) GTEST_SKIP() << "QUIMBREL_READ_ONLY_DISK names no read-only disk";
  const std::string before = ReadBytes(*disk / kListName);
  ASSERT_FALSE(before.empty()) << "the read-only disk holds no list";
  fs::current_path(*disk);
  const std::optional<FileFault> fault = AppendModuleEntry(kListName, kEntry);
  fs::current_path(directory_);
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->error_number, 5);
  EXPECT_EQ(fault->place, StopPlace::kOpenList);
  EXPECT_EQ(ReadBytes(*disk / kListName), before);
}

}  // namespace
}  // namespace installer
