// The install's file part on real directories: the bytes the list holds
// afterwards, and the faults the system really gives (missing paths, an
// unprivileged user, the file limit, a full and a read-only file system).

#include "installer/module_list.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/loop.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "installer/change_directory.hpp"
#include "installer/installer_state.hpp"
#include "support/file_bytes.hpp"
#include "support/holding_child.hpp"

namespace installer {
namespace {

namespace fs = std::filesystem;
using testing_support::EndedText;
using testing_support::ExpectedEntry;
using testing_support::HoldingChild;
using testing_support::kOldList;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

constexpr unsigned kNobody = 65534;

std::optional<FileFault> Install(const InstallerState& state) {
  if (auto fault = ChangeDirectory(state.HostDir)) {
    return fault;
  }
  return AppendModuleEntry(std::string(ListFileName), BuildModuleEntry(state));
}

// Runs `install` in a child process, so that what it changes about the process
// (user, limits) stays there; the child's exit code is the error number, 0 for
// none.
int InstallInChild(const std::function<void()>& prepare, const InstallerState& state) {
  const pid_t child = fork();
  if (child == 0) {
    prepare();
    const auto fault = Install(state);
    _exit(fault ? fault->error_number : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool IsRoot() { return geteuid() == 0; }

// A fresh directory for the list; the working directory is put back afterwards.
class ModuleListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_directory_ = fs::current_path();
    char pattern[] = "/tmp/quimbrel-list-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }

  void TearDown() override {
    fs::current_path(saved_directory_);
    fs::remove_all(directory_);
  }

  fs::path List() const { return directory_ / ListFileName; }

  InstallerState StateFor(std::string module_dir) const {
    return InstallerState{directory_.string(), std::move(module_dir), true, 'I'};
  }

  fs::path saved_directory_;
  fs::path directory_;
};

TEST_F(ModuleListTest, LongAnswersAreWrittenWhole) {
  const std::string module_dir = "M:\\" + std::string(123, 'm');
  const fs::path host = directory_ / std::string(126 - directory_.string().size() - 1, 'h');
  fs::create_directory(host);
  WriteBytes(host / ListFileName, kOldList);
  const InstallerState state{host.string(), module_dir, true, 'I'};
  ASSERT_EQ(module_dir.size(), 126u);
  ASSERT_EQ(state.HostDir.size(), 126u);

  EXPECT_EQ(Install(state), std::nullopt);

  const std::string entry = ExpectedEntry(module_dir, state.HostDir);
  EXPECT_EQ(entry.size(), 126u + 126u + 57u);
  EXPECT_EQ(ReadBytes(host / ListFileName), kOldList + entry);
}

TEST_F(ModuleListTest, TwoInstallsGiveTwoEntries) {
  WriteBytes(List(), kOldList);
  const InstallerState state = StateFor("D:\\ADDON\\");

  EXPECT_EQ(Install(state), std::nullopt);
  EXPECT_EQ(Install(state), std::nullopt);

  const std::string entry = ExpectedEntry("D:\\ADDON\\", state.HostDir);
  EXPECT_EQ(ReadBytes(List()), kOldList + entry + entry);
}

TEST_F(ModuleListTest, EmptyAnswersUseTheListInTheWorkingDirectory) {
  WriteBytes(List(), kOldList);
  fs::current_path(directory_);

  EXPECT_EQ(Install(InstallerState{"", "", true, 'I'}), std::nullopt);

  EXPECT_EQ(fs::current_path(), directory_);
  EXPECT_EQ(ReadBytes(List()),
            kOldList + "\\QUIMBREL.EXE * \r\n`5T`#h`5e `#Q`5u`#i`5m`#b`5r`#e`5l`#!\r\n");
}

TEST_F(ModuleListTest, RelativeHostDirFollowsTheEarlierInstall) {
  WriteBytes(List(), kOldList);
  fs::create_directory(directory_ / "GAME");
  WriteBytes(directory_ / "GAME" / ListFileName, "");
  ASSERT_EQ(Install(StateFor("D:\\ADDON")), std::nullopt);

  EXPECT_EQ(Install(InstallerState{"GAME", "D:\\ADDON", true, 'I'}), std::nullopt);

  EXPECT_EQ(ReadBytes(directory_ / "GAME" / ListFileName), ExpectedEntry("D:\\ADDON", "GAME"));
  const auto fault = Install(InstallerState{"GAME", "D:\\ADDON", true, 'I'});
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->error_number, 3);
}

// The console gives a typed "ä" as the code page's byte 132; the directory on disk is UTF-8.
TEST_F(ModuleListTest, HostDirOutsideAsciiFindsItsUtf8Directory) {
  fs::create_directory(directory_ / "g\xc3\xa4me");
  WriteBytes(directory_ / "g\xc3\xa4me" / ListFileName, "");
  const std::string typed = directory_.string() + "/g\x84me";

  EXPECT_EQ(Install(InstallerState{typed, "D:\\ADDON", true, 'I'}), std::nullopt);

  EXPECT_EQ(ReadBytes(directory_ / "g\xc3\xa4me" / ListFileName),
            ExpectedEntry("D:\\ADDON", typed));
}

// A list of a gibibyte, nearly all of it a hole: the install reads it through once for a mark
// before its end, in blocks, so that its memory does not grow with the list, and copies none of
// it, so it stays the same file with next to nothing allocated.
TEST_F(ModuleListTest, HugeListIsReadInBlocksAndNotCopied) {
  constexpr off_t kGibibyte = off_t{1} << 30;
  { std::ofstream create(List(), std::ios::binary); }
  fs::resize_file(List(), static_cast<std::uintmax_t>(kGibibyte) - 2);
  {
    std::ofstream end(List(), std::ios::binary | std::ios::app);
    end << "\r\n";
  }
  struct stat before {};
  ASSERT_EQ(stat(List().c_str(), &before), 0);
  const auto read_so_far = [] {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    io >> key >> value;  // rchar: bytes this process has read so far
    return value;
  };
  const auto peak_memory_kib = [] {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  };
  const InstallerState state = StateFor("D:\\ADDON");
  const long long read_before = read_so_far();
  const long peak_before = peak_memory_kib();

  EXPECT_EQ(Install(state), std::nullopt);

  const long long read = read_so_far() - read_before;
  EXPECT_GE(read, kGibibyte);
  EXPECT_LT(read, kGibibyte + 65536);
  EXPECT_LT(peak_memory_kib() - peak_before, 16 * 1024);
  struct stat after {};
  ASSERT_EQ(stat(List().c_str(), &after), 0);
  const std::string entry = ExpectedEntry("D:\\ADDON", state.HostDir);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_size, kGibibyte + static_cast<off_t>(entry.size()));
  EXPECT_LT(after.st_blocks * 512, 1 << 20);
  std::ifstream in(List(), std::ios::binary);
  in.seekg(-static_cast<std::streamoff>(entry.size() + 2), std::ios::end);
  std::string tail(entry.size() + 2, '\0');
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  EXPECT_EQ(tail, "\r\n" + entry);
}

struct FaultCase {
  const char* name;
  std::function<void(const fs::path&)> prepare;  // given the test's directory
  std::string host_dir;                          // "@" stands for the test's directory
  int error_number;
  StopPlace place;
};

void PrintTo(const FaultCase& fault, std::ostream* out) { *out << fault.name; }

class FaultTest : public ModuleListTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FaultTest, NothingChangesAndTheFaultIsNamed) {
  GetParam().prepare(directory_);
  std::string host_dir = GetParam().host_dir;
  if (host_dir.front() == '@') {
    host_dir.replace(0, 1, directory_.string());
  }
  const bool list_existed = fs::exists(List());
  const bool list_is_file = fs::is_regular_file(List());
  const std::string before = list_is_file ? ReadBytes(List()) : "";

  const auto fault = Install(InstallerState{host_dir, "D:\\ADDON", true, 'I'});

  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->error_number, GetParam().error_number);
  EXPECT_EQ(fault->place, GetParam().place);
  EXPECT_EQ(fs::exists(List()), list_existed);
  if (list_is_file) {
    EXPECT_EQ(ReadBytes(List()), before);
  }
}

const auto kNothing = [](const fs::path&) {};
const auto kWithList = [](const fs::path& directory) {
  WriteBytes(directory / ListFileName, kOldList);
};

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTest,
    ::testing::Values(
        FaultCase{"NoList", kNothing, "@", 2, StopPlace::kOpenList},
        FaultCase{"NoDirectory", kWithList, "@/MISSING", 3, StopPlace::kChangeDirectory},
        FaultCase{"FileForDirectory", kWithList, "@/3RDPARTY.DAT", 3, StopPlace::kChangeDirectory},
        FaultCase{"NameTooLong", kWithList, "@/" + std::string(300, 'n'), 3,
                  StopPlace::kChangeDirectory},
        FaultCase{"DirectoryForList",
                  [](const fs::path& directory) { fs::create_directory(directory / ListFileName); },
                  "@", 5, StopPlace::kOpenList},
        FaultCase{"DrivePrefix", kWithList, "C:", kNoSuchDrive, StopPlace::kDrivePrefix},
        FaultCase{"LowerCaseDrivePrefixWithPath", kWithList, "c:\\GAME", kNoSuchDrive,
                  StopPlace::kDrivePrefix},
        FaultCase{"DigitBeforeColon", kWithList, "1:", kNoSuchDrive, StopPlace::kDrivePrefix}),
    [](const ::testing::TestParamInfo<FaultCase>& param) { return param.param.name; });

TEST_F(ModuleListTest, ReadOnlyListIsDeniedToAnUnprivilegedUser) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to switch users";
  fs::permissions(directory_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  WriteBytes(List(), kOldList);
  fs::permissions(List(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

  const int error = InstallInChild(
      [] {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(200);
      },
      StateFor("D:\\ADDON"));

  EXPECT_EQ(error, 5);
  EXPECT_EQ(ReadBytes(List()), kOldList);
}

// Anything but a regular file in the list's place, reached through a symbolic link or not, is
// refused at the open with access denied; nothing is read from it or written to it, and opening
// it does not wait. Each install runs in a child that an alarm ends if it waits.
class NonRegularListTest : public ModuleListTest {
 protected:
  void ExpectRefused() const {
    const int error = InstallInChild([] { alarm(10); }, StateFor("D:\\ADDON"));
    EXPECT_EQ(error, 5);
    const auto fault = Install(StateFor("D:\\ADDON"));
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->place, StopPlace::kOpenList);
  }
};

TEST_F(NonRegularListTest, PipeWithNoOtherEnd) {
  ASSERT_EQ(mkfifo(List().c_str(), 0644), 0);

  ExpectRefused();

  const int reader = open(List().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  char byte = 0;
  EXPECT_EQ(read(reader, &byte, 1), 0) << "bytes were written into the pipe";
  close(reader);
}

TEST_F(NonRegularListTest, TerminalDevice) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  fs::create_symlink(ptsname(master), List());
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);  // keeps it readable
  ASSERT_GE(slave, 0);
  ASSERT_EQ(fcntl(master, F_SETFL, O_NONBLOCK), 0);

  ExpectRefused();

  char byte = 0;
  EXPECT_EQ(read(master, &byte, 1), -1) << "bytes were written to the terminal";
  EXPECT_EQ(errno, EAGAIN);
  close(slave);
  close(master);
}

TEST_F(NonRegularListTest, Socket) {
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(List().string().size(), sizeof(address.sun_path));
  std::strcpy(address.sun_path, List().c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);

  ExpectRefused();

  close(listener);
}

// A loop device over a small file stands for a disk: its bytes stay as they were.
TEST_F(NonRegularListTest, BlockDevice) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to set up a loop device";
  const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
  if (control < 0) GTEST_SKIP() << "no loop devices here: " << std::strerror(errno);
  const int number = ioctl(control, LOOP_CTL_GET_FREE);
  close(control);
  ASSERT_GE(number, 0) << std::strerror(errno);
  const fs::path backing = directory_ / "DISK.IMG";
  const std::string disk_bytes = kOldList + std::string(4096 - kOldList.size(), 'd');
  WriteBytes(backing, disk_bytes);
  const std::string device = "/dev/loop" + std::to_string(number);
  const int loop = open(device.c_str(), O_RDWR | O_CLOEXEC);
  const int backing_fd = open(backing.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(loop, 0) << device << ": " << std::strerror(errno);
  ASSERT_EQ(ioctl(loop, LOOP_SET_FD, backing_fd), 0) << std::strerror(errno);
  close(backing_fd);
  fs::create_symlink(device, List());

  ExpectRefused();

  ioctl(loop, LOOP_CLR_FD, 0);
  close(loop);
  EXPECT_TRUE(ReadBytes(backing) == disk_bytes) << "the device's bytes changed";
}

// The holder's side: takes the lease, says so on `ready_fd`, lets go once told of its break and
// `let_go_after` has passed, and ends at the end of file on `release_fd`.
[[noreturn]] void HoldLease(const fs::path& list,
                            std::optional<std::chrono::milliseconds> let_go_after, int ready_fd,
                            int release_fd) {
  sigset_t lease_break;
  sigemptyset(&lease_break);
  sigaddset(&lease_break, SIGIO);
  sigprocmask(SIG_BLOCK, &lease_break, nullptr);  // taken below, never by default
  const int fd = open(list.c_str(), O_RDONLY);
  if (fd < 0 || fcntl(fd, F_SETLEASE, F_RDLCK) != 0) _exit(1);
  (void)!write(ready_fd, "!", 1);
  if (let_go_after) {
    if (sigwaitinfo(&lease_break, nullptr) != SIGIO) _exit(2);
    const auto pause = std::chrono::duration_cast<std::chrono::nanoseconds>(*let_go_after);
    timespec left{static_cast<time_t>(pause.count() / 1000000000),
                  static_cast<long>(pause.count() % 1000000000)};
    while (nanosleep(&left, &left) != 0) {
    }
    if (fcntl(fd, F_SETLEASE, F_UNLCK) != 0) _exit(3);
  }
  char byte = 0;
  (void)!read(release_fd, &byte, 1);
  _exit(0);
}

// Another process with a read lease on the list, as an NFS server's delegation of the list to a
// client, or Samba's oplock, takes one. Told of the lease's break by its signal, it lets go
// `let_go_after` later; told nothing, or with no time given, it keeps the lease until the test
// ends, which the kernel allows for far longer than an install waits. Its exit code is 0 when it
// did all it was told to, its lease's break included.
HoldingChild::Body HoldingLease(const fs::path& list,
                                std::optional<std::chrono::milliseconds> let_go_after) {
  return [=](int ready, int release) { HoldLease(list, let_go_after, ready, release); };
}

// A lease refuses the install's open until its holder lets go: the install waits for that as for
// a lock, and then installs.
TEST_F(ModuleListTest, InstallWaitsForALeaseToBeLetGo) {
  WriteBytes(List(), kOldList);
  HoldingChild holder(HoldingLease(List(), std::chrono::seconds(1)));
  ASSERT_TRUE(holder.held()) << "no lease on this file system";
  const InstallerState state = StateFor("D:\\ADDON");
  const auto start = std::chrono::steady_clock::now();

  EXPECT_EQ(Install(state), std::nullopt);

  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::seconds(1));
  EXPECT_LT(waited, std::chrono::seconds(4));
  EXPECT_EQ(holder.Release(), 0) << "the holder was not told of the break, or could not let go";
  EXPECT_EQ(ReadBytes(List()), kOldList + ExpectedEntry("D:\\ADDON", state.HostDir));
}

// A holder that does not let go keeps the list from the install for the whole wait, which then
// ends as a lock violation with the list as it was.
TEST_F(ModuleListTest, LeaseNeverLetGoIsALockViolation) {
  WriteBytes(List(), kOldList);
  const HoldingChild holder(HoldingLease(List(), std::nullopt));
  ASSERT_TRUE(holder.held()) << "no lease on this file system";
  const auto start = std::chrono::steady_clock::now();

  const auto fault = Install(StateFor("D:\\ADDON"));

  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->error_number, kLockViolation);
  EXPECT_EQ(fault->place, StopPlace::kOpenList);
  EXPECT_GE(waited, std::chrono::milliseconds(4900));
  EXPECT_LT(waited, std::chrono::seconds(7));
  EXPECT_EQ(ReadBytes(List()), kOldList);
}

// The install needs two descriptors of the list: room for none or for one alone is refused
// before anything is read.
TEST_F(ModuleListTest, NoMoreFilesCanBeOpened) {
  WriteBytes(List(), kOldList);

  for (const int room : {0, 1}) {
    SCOPED_TRACE(std::to_string(room) + " free descriptors");
    const int error = InstallInChild(
        [room] {
          const int lowest_free = dup(STDERR_FILENO);
          close(lowest_free);
          const auto most = static_cast<rlim_t>(lowest_free) + static_cast<rlim_t>(room);
          const rlimit limit{most, most};
          if (lowest_free < 0 || setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(200);
        },
        StateFor("D:\\ADDON"));

    EXPECT_EQ(error, 4);
    EXPECT_EQ(ReadBytes(List()), kOldList);
  }
}

// The file size limit lets the entry's first bytes in and refuses the rest: a full disk too.
TEST_F(ModuleListTest, FileSizeLimitCountsAsAFullDisk) {
  WriteBytes(List(), kOldList);

  const int error = InstallInChild(
      [] {
        signal(SIGXFSZ, SIG_IGN);  // as the program does at start, so the write fails instead
        const auto size = static_cast<rlim_t>(kOldList.size() + 10);
        const rlimit limit{size, size};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(200);
      },
      StateFor("D:\\ADDON"));

  EXPECT_EQ(error, kDiskFull);
  EXPECT_EQ(ReadBytes(List()), kOldList);
}

// Mount namespaces are per process: once this process has its own, nothing it
// mounts is seen outside, nor outlives it.
bool EnterPrivateMounts() {
  static const bool entered =
      unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return entered;
}

// The list's directory on a small file system of its own.
class MountedListTest : public ModuleListTest {
 protected:
  void SetUp() override {
    ModuleListTest::SetUp();
    if (!IsRoot()) GTEST_SKIP() << "needs root to mount";
    ASSERT_TRUE(EnterPrivateMounts()) << std::strerror(errno);
    disk_ = directory_ / "DISK";
    fs::create_directory(disk_);
    ASSERT_EQ(mount("quimbrel-test", disk_.c_str(), "tmpfs", 0, "size=64k"), 0)
        << std::strerror(errno);
    mounted_ = true;
  }

  void TearDown() override {
    if (mounted_) umount2(disk_.c_str(), MNT_DETACH);
    ModuleListTest::TearDown();
  }

  // Takes every free block, so the next block any file needs is refused.
  void FillDisk() const {
    const int fd = open((disk_ / "FILLER").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    close(fd);
  }

  InstallerState StateOnDisk() const {
    return InstallerState{disk_.string(), "D:\\ADDON", true, 'I'};
  }

  fs::path disk_;
  bool mounted_ = false;
};

struct FullDiskCase {
  const char* name;
  std::string old_bytes;
  StopPlace place;  // the write that meets the full disk
};

void PrintTo(const FullDiskCase& full, std::ostream* out) { *out << full.name; }

class FullDiskTest : public MountedListTest, public ::testing::WithParamInterface<FullDiskCase> {};

// The list's last block is full, has a few bytes of room, or ends in a mark and
// a short tail: the mark or the entry meets a full disk at once or after a
// short write, and the list is put back each time.
TEST_P(FullDiskTest, ListIsPutBackWhenTheDiskIsFull) {
  WriteBytes(disk_ / ListFileName, GetParam().old_bytes);
  FillDisk();

  const auto fault = Install(StateOnDisk());

  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->error_number, kDiskFull);
  EXPECT_EQ(fault->place, GetParam().place);
  EXPECT_EQ(ReadBytes(disk_ / ListFileName), GetParam().old_bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, FullDiskTest,
    ::testing::Values(FullDiskCase{"LastBlockFull", EndedText(4096), StopPlace::kWriteMark},
                      FullDiskCase{"RoomForAFewBytes", EndedText(4090), StopPlace::kStageEntry},
                      FullDiskCase{"MarkAndTailInTheLastBlock",
                                   EndedText(4088) + "\x1a" + "jjjjjjj", StopPlace::kStageEntry}),
    [](const ::testing::TestParamInfo<FullDiskCase>& param) { return param.param.name; });

TEST_F(MountedListTest, ReadOnlyFileSystemRefusesTheList) {
  WriteBytes(disk_ / ListFileName, kOldList);
  ASSERT_EQ(mount(nullptr, disk_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);

  const auto fault = Install(StateOnDisk());

  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->error_number, 150);
  EXPECT_EQ(fault->place, StopPlace::kOpenList);
  EXPECT_EQ(ReadBytes(disk_ / ListFileName), kOldList);
}

}  // namespace
}  // namespace installer
