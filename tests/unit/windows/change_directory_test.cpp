#include "installer/change_directory.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace installer {
namespace {

namespace fs = std::filesystem;

std::wstring WorkingDirectory() {
  wchar_t directory[MAX_PATH];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, directory);
  return std::wstring(directory, length);
}

// What the program types is ASCII here, so the path's own letters are the answer's bytes.
std::string Typed(const fs::path& path) { return path.string(); }

std::optional<char> MissingDrive() {
  const DWORD drives = GetLogicalDrives();
  for (char letter = 'Z'; letter >= 'D'; --letter) {
    if ((drives & (1U << (letter - 'A'))) == 0) return letter;
  }
  return std::nullopt;
}

void ForgetDriveDirectories() {
  for (wchar_t letter = L'A'; letter <= L'Z'; ++letter) {
    const wchar_t name[] = {L'=', letter, L':', L'\0'};
    SetEnvironmentVariableW(name, nullptr);
  }
}

// A fresh directory tree on the temporary files' drive and, where the run names one, on a second
// drive (under wine, the host's own /tmp through Z:). Each test starts with no drive remembering
// a directory of its own, and the working directory is put back afterwards.
class ChangeDirectoryTest : public testing::Test {
 protected:
  void SetUp() override {
    start_ = WorkingDirectory();
    ForgetDriveDirectories();
    first_ = MakeScratch(fs::temp_directory_path());
    if (const char* second = std::getenv("QUIMBREL_SECOND_DRIVE_SCRATCH")) {
      second_ = MakeScratch(second);
      if (second_.root_name() == first_.root_name()) second_.clear();
    }
  }

  void TearDown() override {
    SetCurrentDirectoryW(start_.c_str());
    ForgetDriveDirectories();
    for (const fs::path& scratch : {first_, second_}) {
      std::error_code ignored;
      if (!scratch.empty()) fs::remove_all(scratch, ignored);
    }
  }

  static fs::path MakeScratch(const fs::path& parent) {
    const std::string name = "quimbrel-cd-" + std::to_string(GetCurrentProcessId()) + "-" +
                             testing::UnitTest::GetInstance()->current_test_info()->name();
    const fs::path scratch = parent / name;
    fs::create_directories(scratch / "a" / "sub");
    fs::create_directories(scratch / "b");
    std::ofstream(scratch / "a" / "file.txt") << "not a directory";
    return fs::canonical(scratch);
  }

  static std::string DriveOf(const fs::path& path) { return path.root_name().string(); }

  std::wstring start_;
  fs::path first_;
  fs::path second_;
};

// The cases that need a second drive.
class TwoDriveTest : public ChangeDirectoryTest {
 protected:
  void SetUp() override {
    ChangeDirectoryTest::SetUp();
    if (second_.empty()) GTEST_SKIP() << "QUIMBREL_SECOND_DRIVE_SCRATCH names no second drive";
  }
};

void ExpectFault(const std::optional<FileFault>& fault, int error_number, StopPlace place) {
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->error_number, error_number);
  EXPECT_EQ(fault->place, place);
}

TEST_F(ChangeDirectoryTest, EmptyTextChangesNothing) {
  ASSERT_TRUE(SetCurrentDirectoryW(first_.c_str()));
  EXPECT_EQ(ChangeDirectory(""), std::nullopt);
  EXPECT_EQ(fs::path(WorkingDirectory()), first_);
}

TEST_F(ChangeDirectoryTest, AbsoluteAndRelativeDirectories) {
  EXPECT_EQ(ChangeDirectory(Typed(first_ / "a")), std::nullopt);
  EXPECT_EQ(fs::path(WorkingDirectory()), first_ / "a");
  EXPECT_EQ(ChangeDirectory("sub"), std::nullopt);
  EXPECT_EQ(fs::path(WorkingDirectory()), first_ / "a" / "sub");
  EXPECT_EQ(ChangeDirectory("..\\..\\b"), std::nullopt);
  EXPECT_EQ(fs::path(WorkingDirectory()), first_ / "b");
}

// Every name that leads to no directory is error 3, however the system words it.
TEST_F(ChangeDirectoryTest, NoSuchDirectoryIsError3) {
  ASSERT_TRUE(SetCurrentDirectoryW(first_.c_str()));
  const std::vector<std::string> missing = {
      Typed(first_ / "missing"),               // only the last part is missing
      Typed(first_ / "missing" / "deeper"),    // a part on the way is missing
      Typed(first_ / "a" / "file.txt"),        // a file
      Typed(first_ / "a" / "file.txt" / "x"),  // a file on the way
      "missing",                               // relative
      "a*b",                                   // a name no directory can have
  };
  for (const std::string& directory : missing) {
    SCOPED_TRACE(directory);
    ExpectFault(ChangeDirectory(directory), 3, StopPlace::kChangeDirectory);
    EXPECT_EQ(fs::path(WorkingDirectory()), first_);
  }
}

TEST_F(ChangeDirectoryTest, DrivePrefixThatNamesNoDriveIsError15) {
  const std::optional<char> missing = MissingDrive();
  ASSERT_TRUE(missing.has_value()) << "every drive letter is taken";
  ASSERT_TRUE(SetCurrentDirectoryW(first_.c_str()));
  const std::string lower(1, static_cast<char>(*missing - 'A' + 'a'));
  const std::vector<std::string> prefixes = {
      std::string(1, *missing) + ":",
      std::string(1, *missing) + ":\\GAME",
      lower + ":\\GAME",
      lower + ":",
      "1:",
      "1:\\GAME",
      "::",
      "?:",
      "\x84:\\GAME",  // a letter of the code page, not A to Z
  };
  for (const std::string& directory : prefixes) {
    SCOPED_TRACE(directory);
    ExpectFault(ChangeDirectory(directory), 15, StopPlace::kDrivePrefix);
    EXPECT_EQ(fs::path(WorkingDirectory()), first_);
  }
}

// A drive letter substituted for a directory, for the life of the object.
class SubstitutedDrive {
 public:
  SubstitutedDrive(char letter, const fs::path& target)
      : drive_{static_cast<wchar_t>(letter), L':'}, target_(target) {
    defined_ = DefineDosDeviceW(0, drive_.c_str(), target_.c_str()) != FALSE;
  }
  ~SubstitutedDrive() {
    if (defined_) {
      DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, drive_.c_str(),
                       target_.c_str());
    }
  }
  SubstitutedDrive(const SubstitutedDrive&) = delete;
  SubstitutedDrive& operator=(const SubstitutedDrive&) = delete;

  bool defined() const { return defined_; }

 private:
  std::wstring drive_;
  std::wstring target_;
  bool defined_ = false;
};

// A drive substituted for a directory that does not exist is in the list of drives, but no
// directory on it can be reached.
TEST_F(ChangeDirectoryTest, DriveThatLeadsNowhereIsError15) {
  const std::optional<char> letter = MissingDrive();
  ASSERT_TRUE(letter.has_value()) << "every drive letter is taken";
  const SubstitutedDrive drive(*letter, first_ / "gone");
  ASSERT_TRUE(drive.defined());
  ASSERT_NE(GetLogicalDrives() & (1U << (*letter - 'A')), 0U);
  ASSERT_TRUE(SetCurrentDirectoryW(first_.c_str()));
  for (const std::string& directory :
       {std::string(1, *letter) + ":", std::string(1, *letter) + ":\\GAME"}) {
    SCOPED_TRACE(directory);
    ExpectFault(ChangeDirectory(directory), 15, StopPlace::kDrivePrefix);
    EXPECT_EQ(fs::path(WorkingDirectory()), first_);
  }
}

TEST_F(ChangeDirectoryTest, LowerCaseDriveLetterNamesTheSameDrive) {
  std::string directory = Typed(first_ / "a");
  directory[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(directory[0])));
  EXPECT_EQ(ChangeDirectory(directory), std::nullopt);
  EXPECT_TRUE(fs::equivalent(WorkingDirectory(), first_ / "a"));
}

// "X:" alone makes drive X current at the directory it had when another drive was made current.
TEST_F(TwoDriveTest, DriveAloneComesBackToItsOwnDirectory) {
  ASSERT_EQ(ChangeDirectory(Typed(first_ / "a" / "sub")), std::nullopt);
  ASSERT_EQ(ChangeDirectory(Typed(second_ / "b")), std::nullopt);
  EXPECT_EQ(ChangeDirectory(DriveOf(first_)), std::nullopt);
  EXPECT_EQ(fs::path(WorkingDirectory()), first_ / "a" / "sub");
  std::string second_drive = DriveOf(second_);
  second_drive[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(second_drive[0])));
  EXPECT_EQ(ChangeDirectory(second_drive), std::nullopt);
  EXPECT_EQ(fs::path(WorkingDirectory()), second_ / "b");
  // The current drive's own prefix keeps the working directory.
  EXPECT_EQ(ChangeDirectory(DriveOf(second_)), std::nullopt);
  EXPECT_EQ(fs::path(WorkingDirectory()), second_ / "b");
}

TEST_F(TwoDriveTest, DriveNotVisitedYetIsAtItsRoot) {
  ASSERT_TRUE(SetCurrentDirectoryW((first_ / "a").c_str()));
  EXPECT_EQ(ChangeDirectory(DriveOf(second_)), std::nullopt);
  EXPECT_EQ(fs::path(WorkingDirectory()), second_.root_path());
}

TEST_F(TwoDriveTest, DrivePrefixWithRelativeDirectoryStartsAtThatDrivesDirectory) {
  ASSERT_EQ(ChangeDirectory(Typed(first_ / "a")), std::nullopt);
  ASSERT_EQ(ChangeDirectory(Typed(second_ / "b")), std::nullopt);
  EXPECT_EQ(ChangeDirectory(DriveOf(first_) + "sub"), std::nullopt);
  EXPECT_EQ(fs::path(WorkingDirectory()), first_ / "a" / "sub");
}

TEST_F(TwoDriveTest, DriveMadeCurrentStaysWhenTheDirectoryIsMissing) {
  ASSERT_EQ(ChangeDirectory(Typed(second_ / "b")), std::nullopt);
  ASSERT_EQ(ChangeDirectory(Typed(first_ / "a")), std::nullopt);
  ExpectFault(ChangeDirectory(Typed(second_ / "missing")), 3, StopPlace::kChangeDirectory);
  EXPECT_EQ(fs::path(WorkingDirectory()), second_ / "b");
}

// Characters outside ASCII are the code page's: byte 0x84 is the a with two dots.
TEST_F(ChangeDirectoryTest, CodePageCharactersNameTheDirectoryByTheirGlyphs) {
  fs::create_directory(first_ / L"g\u00e4me");
  ASSERT_TRUE(SetCurrentDirectoryW(first_.c_str()));
  EXPECT_EQ(ChangeDirectory("g\x84me"), std::nullopt);
  EXPECT_EQ(fs::path(WorkingDirectory()), first_ / L"g\u00e4me");
}

}  // namespace
}  // namespace installer
