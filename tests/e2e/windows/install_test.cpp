// The install by the Windows exe under wine, through the drives of the prefix: the game's
// directory reached by a drive letter, the entry's bytes, and the reports of a missing drive,
// directory and list.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "e2e/windows/wine_console.hpp"
#include "e2e/windows/wine_prefix.hpp"
#include "support/file_bytes.hpp"
#include "support/menu_screen.hpp"
#include "support/pty_session.hpp"
#include "support/screen_steps.hpp"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

constexpr auto kLongWait = std::chrono::seconds(20);
constexpr int kYellow = testing_support::kYellow.terminal;
constexpr char kGameDrive = 'G';
constexpr char kMissingDrive = 'M';
constexpr std::string_view kListName = "3RDPARTY.DAT";
const std::string kModuleDir = "C:\\ADDON";

bool ShowsInstalled(const PtySession& session) {
  return session.RowText(16).substr(32, 9) == Widen(testing_support::kInstalled);
}

// A game directory of its own for each test, on drive G: of the prefix.
class WineInstallTest : public testing::Test {
 protected:
  void SetUp() override {
    const fs::path drive = HostDirectoryOfDrive(kGameDrive);
    ASSERT_FALSE(drive.empty()) << "the wine prefix " << WinePrefix()
                                << " has no drive G: (scripts/run-tests windows links it)";
    game_name_ = "quimbrel-e2e-" + std::to_string(getpid());
    game_ = drive / game_name_;
    fs::create_directory(game_);
  }

  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(game_, ignored);
  }

  std::string GameOnDrive() const { return std::string{kGameDrive} + ":\\" + game_name_; }
  fs::path List() const { return game_ / kListName; }

  // The exe in `directory` (the game's, unless named), waiting at its menu; its standard error
  // goes to the file `error_path`, if named. Standard output stays the terminal: wine draws its
  // console there only while it is.
  std::unique_ptr<PtySession> Start(const fs::path& directory = {},
                                    const std::string& error_path = {}) const {
    SessionOptions options;
    options.stderr_path = error_path;
    options.working_directory = directory.empty() ? game_.string() : directory.string();
    auto session = std::make_unique<PtySession>(options);
    EXPECT_TRUE(session->WaitFor(WaitsAtMenu, kLongWait))
        << "no menu; row 8: " << testing::PrintToString(session->RowText(8));
    return session;
  }

  std::string game_name_;
  fs::path game_;
};

TEST_F(WineInstallTest, InstallsTheEntryInTheGameOnADriveAndQuits) {
  WriteBytes(List(), kOldList);
  const auto session = Start();
  Configure(*session, GameOnDrive(), kModuleDir);

  session->Send("I");

  // Wine brings the cells and the cursor to the terminal in separate writes.
  ASSERT_TRUE(session->WaitFor(
      [](const PtySession& s) { return ShowsInstalled(s) && s.Cursor() == std::pair(1, 17); },
      kLongWait))
      << testing::PrintToString(session->RowText(16)) << " cursor at "
      << testing::PrintToString(session->Cursor());
  for (int column = 33; column <= 41; ++column) {
    EXPECT_EQ(session->Cell(column, 16).foreground, kYellow) << "column " << column;
  }
  EXPECT_EQ(ReadBytes(List()), kOldList + ExpectedEntry(kModuleDir, GameOnDrive()));
  ASSERT_TRUE(session->WaitFor(
      [](const PtySession& s) { return ShowsMenu(s) && !ShowsInstalled(s); }, kLongWait));
  session->Send("Q");
  EXPECT_EQ(session->WaitForExit(kLongWait), 0);
}

// "g:" alone makes drive G current at its own current directory, its root on a first visit. The
// exe starts on drive Z: (a directory on G: would make G the current drive from the start).
TEST_F(WineInstallTest, DriveAloneInstallsInThatDrivesDirectory) {
  const fs::path root_list = HostDirectoryOfDrive(kGameDrive) / kListName;
  WriteBytes(root_list, kOldList);
  const auto session = Start(fs::temp_directory_path());
  Configure(*session, "g:", kModuleDir);

  session->Send("I");

  const bool installed = session->WaitFor(ShowsInstalled, kLongWait);
  const std::string after = ReadBytes(root_list);
  fs::remove(root_list);
  ASSERT_TRUE(installed) << testing::PrintToString(session->RowText(15));
  EXPECT_EQ(after, kOldList + ExpectedEntry(kModuleDir, "g:"));
}

struct FailureCase {
  const char* name;
  bool with_list;
  std::string host_dir;  // "@G" stands for the game on drive G:, "@Z" for it on drive Z:
  std::string report;
  int exit_code;
  std::string words;  // what the line on standard error says, "@" for the game's directory
};

void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }

class WineInstallFailureTest : public WineInstallTest,
                               public testing::WithParamInterface<FailureCase> {
 protected:
  std::string HostDir() const {
    std::string host_dir = GetParam().host_dir;
    if (host_dir.rfind("@G", 0) == 0) host_dir.replace(0, 2, GameOnDrive());
    if (host_dir.rfind("@Z", 0) == 0) host_dir.replace(0, 2, OnDriveZ(game_));
    return host_dir;
  }

  // The line on standard error, sent to a file: one line, ended as Windows ends lines, naming
  // the program and holding the case's words; the report line stays on the screen alone.
  std::string WordsSentToAFile() const {
    const fs::path error = game_.parent_path() / (game_name_ + ".err");
    const auto session = Start({}, error.string());
    Configure(*session, HostDir(), kModuleDir);
    session->Send("I");
    EXPECT_EQ(session->WaitForExit(kLongWait), GetParam().exit_code);
    EXPECT_TRUE(ShowsMenuAbove(*session, Widen(GetParam().report))) << session->ScreenText();
    const std::string words = ReadBytes(error);
    fs::remove(error);
    std::string expected = GetParam().words;
    if (const std::size_t at = expected.find('@'); at != std::string::npos) {
      expected.replace(at, 1, HostDir());
    }
    EXPECT_EQ(words.rfind("quimbrel-install: ", 0), 0U) << words;
    EXPECT_EQ(words.find('\n'), words.size() - 1) << words;
    EXPECT_EQ(words.find("\r\n"), words.size() - 2) << words;
    EXPECT_NE(words.find(expected), std::string::npos) << words;
    return words.substr(0, words.size() - 2);
  }
};

// The report line under the menu, and below it the line that says in words what went wrong,
// which the console's error output takes, to a file as well.
TEST_P(WineInstallFailureTest, ReportsUnderTheMenuAndLeavesTheList) {
  const FailureCase& failure = GetParam();
  ASSERT_TRUE(HostDirectoryOfDrive(kMissingDrive).empty()) << "the prefix has a drive M:";
  if (failure.with_list) WriteBytes(List(), kOldList);
  const std::string words = WordsSentToAFile();
  const auto session = Start();
  Configure(*session, HostDir(), kModuleDir);

  session->Send("I");

  EXPECT_EQ(session->WaitForExit(kLongWait), failure.exit_code);
  EXPECT_TRUE(ShowsMenuAboveReport(*session, Widen(failure.report), Widen(words)))
      << session->ScreenText();
  EXPECT_EQ(fs::exists(List()), failure.with_list);
  if (failure.with_list) {
    EXPECT_EQ(ReadBytes(List()), kOldList);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, WineInstallFailureTest,
    testing::Values(FailureCase{"NoSuchDrive", true, "M:\\VURN", "Runtime error 015 at 0000:0011.",
                                15, "there is no drive M: on this system"},
                    FailureCase{"LowerCaseNoSuchDrive", true,
                                "m:", "Runtime error 015 at 0000:0011.", 15,
                                "there is no drive m: on this system"},
                    FailureCase{"NoDirectory", true, "@G\\MISSING",
                                "Runtime error 003 at 0000:0010.", 3, "there is no folder @"},
                    FailureCase{"NoDirectoryOnTheWay", true, "@G\\MISSING\\VURN",
                                "Runtime error 003 at 0000:0010.", 3, "there is no folder @"},
                    FailureCase{"NoList", false, "@Z", "Runtime error 002 at 0000:0020.", 2,
                                "there is no 3RDPARTY.DAT in @"}),
    [](const testing::TestParamInfo<FailureCase>& failure) { return failure.param.name; });

}  // namespace
}  // namespace testing_support
