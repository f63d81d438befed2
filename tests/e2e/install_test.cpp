// The install through the built installer in a pseudo-terminal: the messages on
// the screen, the bytes of the list, the report line and exit code of a
// failure, the list's fate when system calls fail or the program is killed
// in the middle (faults injected with strace), and installers that meet on one
// list.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/crash_states.hpp"
#include "support/file_bytes.hpp"
#include "support/holding_child.hpp"
#include "support/later_output.hpp"
#include "support/menu_screen.hpp"
#include "support/pty_session.hpp"
#include "support/reachable_copy.hpp"
#include "support/screen_steps.hpp"
#include "support/terminal_modes.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::Configure;
using testing_support::CrashStates;
using testing_support::ExpectedEntry;
using testing_support::ExpectLaterOutputInOwnColours;
using testing_support::ExpectSameModes;
using testing_support::HoldingChild;
using testing_support::HoldsStaleBytesPast;
using testing_support::kMenuChoiceColour;
using testing_support::kOldList;
using testing_support::PtySession;
using testing_support::ReachableCopy;
using testing_support::ReadBytes;
using testing_support::ReadFileCalls;
using testing_support::SessionOptions;
using testing_support::Shows;
using testing_support::ShowsMenu;
using testing_support::ShowsMenuAboveReport;
using testing_support::Widen;
using testing_support::WriteBytes;

constexpr int kYellow = testing_support::kYellow.terminal;
constexpr int kKilled = 128 + SIGKILL;
constexpr int kInterruptExitCode = 255;
constexpr unsigned kNobody = 65534;
constexpr unsigned kNobodysGroup = 65534;  // nogroup
constexpr std::string_view kListName = "3RDPARTY.DAT";
constexpr const char* kStrace = "/usr/bin/strace";
constexpr auto kLongWait = std::chrono::seconds(10);

// What the game takes for the list: everything before the first end-of-file
// mark.
std::string TextOf(const std::string& bytes) { return bytes.substr(0, bytes.find('\x1a')); }

bool ShowsInstalled(const PtySession& session) {
  return session.RowText(16).substr(32, 9) == Widen(testing_support::kInstalled);
}

// Whether the program has ended, without collecting it: the session still reads
// its exit code.
bool HasEnded(const PtySession& session) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(session.pid()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid != 0;
}

std::string ColoursOf(const PtySession& session, int row, int first, int last) {
  std::string colours;
  for (int column = first; column <= last; ++column) {
    colours += std::to_string(session.Cell(column, row).foreground) + " ";
  }
  return colours;
}

std::string Repeated(const std::string& word, int columns) {
  std::string repeated;
  for (int i = 0; i < columns; ++i) {
    repeated += word;
  }
  return repeated;
}

// A list whose text has no final line end and ends in a mark followed by a tail
// longer than the entry: the install writes a line end first, cuts the tail and
// must put all of it back.
const std::string kMarkedList =
    "C:\\OLD\\OLD.EXE * C:\\VURN"
    "\x1a" +
    std::string(100, 'j');
const std::string kModuleDir = "D:\\ADDON";
const std::string kLongModuleDir = "D:\\" + std::string(123, 'm');  // as long as an answer can be

// The processor time `pid` has used so far, from its /proc/PID/stat line.
std::chrono::milliseconds ProcessorTime(pid_t pid) {
  std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
  const std::string line((std::istreambuf_iterator<char>(stat_file)),
                         std::istreambuf_iterator<char>());
  std::istringstream fields(line.substr(line.rfind(')') + 2));  // the name may hold blanks
  std::string field;
  for (int skipped = 0; skipped < 11; ++skipped) {
    fields >> field;  // state to cmajflt: fields 3 to 13
  }
  long long user_ticks = 0;
  long long system_ticks = 0;
  fields >> user_ticks >> system_ticks;
  return std::chrono::milliseconds((user_ticks + system_ticks) * 1000 / sysconf(_SC_CLK_TCK));
}

// The kinds of lock that other programs take on the whole list: a POSIX record lock, as lockf
// and fcntl take, and a flock lock, as flock(1) takes.
enum class LockKind { kRecord, kFlock };

bool TakeLock(int fd, LockKind kind) {
  if (kind == LockKind::kFlock) return flock(fd, LOCK_EX | LOCK_NB) == 0;
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  return fcntl(fd, F_SETLK, &whole) == 0;
}

// The holder's side: takes a lock of one kind on the whole list, says so on `ready_fd`, and ends
// at the end of file on `release_fd`.
[[noreturn]] void HoldLock(const fs::path& list, LockKind kind, int ready_fd, int release_fd) {
  const int fd = open(list.c_str(), O_RDWR);
  if (fd < 0 || !TakeLock(fd, kind)) _exit(1);
  (void)!write(ready_fd, "!", 1);
  char byte = 0;
  (void)!read(release_fd, &byte, 1);
  _exit(0);
}

class InstallEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quimbrel-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    fs::permissions(directory_, fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
  }

  void TearDown() override { fs::remove_all(directory_); }

  fs::path List() const { return directory_ / kListName; }

  // The installer, or the command line `argv` that runs it, waiting at its
  // menu.
  std::unique_ptr<PtySession> Start(SessionOptions options = {}) const {
    if (options.working_directory.empty()) {
      options.working_directory = directory_.string();
    }
    auto session = std::make_unique<PtySession>(std::move(options));
    EXPECT_TRUE(session->WaitFor(ShowsMenu, kLongWait)) << "no menu; the screen:\n"
                                                        << session->ScreenText();
    return session;
  }

  // The installer under strace, with each of `injections` as an -e inject=
  // expression on the list's own system calls.
  SessionOptions UnderStrace(const std::vector<std::string>& injections,
                             const std::string& trace_file = "/dev/null") const {
    SessionOptions options;
    options.argv = {kStrace, "-o", trace_file, "-P", List().string(), "-P", std::string(kListName)};
    for (const std::string& injection : injections) {
      options.argv.push_back("-e");
      options.argv.push_back("inject=" + injection);
    }
    options.argv.push_back(QUIMBREL_INSTALL_PATH);
    return options;
  }

  // Waits until the program has shown "INSTALLED" or has ended, and tells which.
  static bool AwaitInstalled(PtySession& session) {
    EXPECT_TRUE(session.WaitFor(
        [](const PtySession& s) { return ShowsInstalled(s) || HasEnded(s); }, kLongWait));
    return ShowsInstalled(session);
  }

  // Configures for this test's directory and presses I; then tells whether the entry went in.
  bool Install(PtySession& session, std::string_view module = kModuleDir) const {
    Configure(session, directory_.string(), module);
    session.Send("I");
    return AwaitInstalled(session);
  }

  std::string Entry(std::string_view module = kModuleDir) const {
    return ExpectedEntry(module, directory_.string());
  }

  fs::path directory_;
};

bool CanTrace() { return access(kStrace, X_OK) == 0; }

TEST_F(InstallEndToEnd, NotConfiguredSaysSoAndTouchesNothing) {
  const auto session = Start();
  const auto pressed = std::chrono::steady_clock::now();

  session->Send("I");

  ASSERT_TRUE(session->WaitForText(16, 23, Widen(testing_support::kRefusal)));
  EXPECT_EQ(session->RowText(16),
            std::u32string(22, U' ') + Widen(testing_support::kRefusal) + std::u32string(27, U' '));
  EXPECT_EQ(session->RowText(15), std::u32string(80, U' '));
  EXPECT_EQ(ColoursOf(*session, 16, 23, 53), Repeated(std::to_string(kYellow) + " ", 31));
  EXPECT_EQ(session->Cursor(), std::pair(1, 17));
  ASSERT_TRUE(session->WaitFor(
      [](const PtySession& s) { return ShowsMenu(s) && s.RowText(16)[22] == U' '; }, kLongWait));
  EXPECT_GE(std::chrono::steady_clock::now() - pressed, std::chrono::milliseconds(2400));
  EXPECT_TRUE(fs::is_empty(directory_));
}

TEST_F(InstallEndToEnd, InstallsTheEntryAndSaysSo) {
  WriteBytes(List(), kOldList);
  const auto session = Start();

  ASSERT_TRUE(Install(*session));

  EXPECT_EQ(ColoursOf(*session, 16, 33, 41), Repeated(std::to_string(kYellow) + " ", 9));
  EXPECT_EQ(session->Cursor(), std::pair(1, 17));
  EXPECT_EQ(ReadBytes(List()), kOldList + Entry());
  ASSERT_TRUE(session->WaitFor(
      [](const PtySession& s) { return ShowsMenu(s) && !ShowsInstalled(s); }, kLongWait));
  session->Send("Q");
  EXPECT_EQ(session->WaitForExit(), 0);
  ExpectLaterOutputInOwnColours(*session);
}

// On a slow line the bytes of "INSTALLED" are still on their way when write returns: the word's
// 2 s start once they have left. Here the drain is made to take 500 ms (strace delays every
// ioctl), and the word stays up that much longer.
TEST_F(InstallEndToEnd, InstalledStaysItsWholeTimeAfterItsBytesHaveLeft) {
  if (!CanTrace()) GTEST_SKIP() << "needs strace";
  WriteBytes(List(), kOldList);
  SessionOptions options;
  options.argv = {kStrace,
                  "-o",
                  "/dev/null",
                  "-e",
                  "trace=ioctl",
                  "-e",
                  "inject=ioctl:delay_exit=500000",
                  QUIMBREL_INSTALL_PATH};
  const auto session = Start(options);

  ASSERT_TRUE(Install(*session));
  const auto shown = std::chrono::steady_clock::now();

  ASSERT_TRUE(session->WaitFor(
      [](const PtySession& s) { return ShowsMenu(s) && !ShowsInstalled(s); }, kLongWait));
  EXPECT_GE(std::chrono::steady_clock::now() - shown, std::chrono::milliseconds(2400));
  session->Send("Q");
  EXPECT_EQ(session->WaitForExit(kLongWait), 0);
}

// A relative game directory is resolved from the working directory of the moment: after an
// install, from that install's game directory. So the second install of the run goes into the
// list of a directory inside the first's, and the third, with no such directory, stops with 003.
TEST_F(InstallEndToEnd, RelativeGameDirectoryFollowsTheInstallBefore) {
  const fs::path game = directory_ / "GAME";
  fs::create_directories(game / "GAME");
  WriteBytes(game / kListName, kOldList);
  WriteBytes(game / "GAME" / kListName, kOldList);
  const auto session = Start();
  Configure(*session, "GAME", kModuleDir);
  const auto back_at_menu = [](const PtySession& s) { return ShowsMenu(s) && !ShowsInstalled(s); };

  for (int install = 1; install <= 2; ++install) {
    session->Send("I");
    ASSERT_TRUE(AwaitInstalled(*session)) << "install " << install;
    ASSERT_TRUE(session->WaitFor(back_at_menu, kLongWait));
  }
  session->Send("I");

  EXPECT_EQ(session->WaitForExit(kLongWait), 3);
  EXPECT_EQ(session->RowText(15).substr(0, 32), U"Runtime error 003 at 0000:0010. ");
  const std::string entry = ExpectedEntry(kModuleDir, "GAME");
  EXPECT_EQ(ReadBytes(game / kListName), kOldList + entry);
  EXPECT_EQ(ReadBytes(game / "GAME" / kListName), kOldList + entry);
}

// A second visit to the configuration screen replaces both answers: the install goes into the
// second game's list with the second module's entry, and the first game's list stays as it was.
TEST_F(InstallEndToEnd, SecondConfigurationReplacesBothAnswers) {
  const fs::path first_game = directory_ / "FIRST";
  const fs::path second_game = directory_ / "SECOND";
  for (const fs::path& game : {first_game, second_game}) {
    fs::create_directory(game);
    WriteBytes(game / kListName, kOldList);
  }
  const auto session = Start();
  Configure(*session, first_game.string(), "A:\\FIRST");
  Configure(*session, second_game.string(), "B:\\SECOND");

  session->Send("I");

  ASSERT_TRUE(AwaitInstalled(*session));
  EXPECT_EQ(ReadBytes(first_game / kListName), kOldList);
  EXPECT_EQ(ReadBytes(second_game / kListName),
            kOldList + ExpectedEntry("B:\\SECOND", second_game.string()));
}

struct FailureCase {
  const char* name;
  const std::string* list;  // none: no list at all
  std::string host_dir;     // "@" stands for the test's directory
  std::optional<unsigned> user;
  std::string report;
  int exit_code;
  std::string words;  // what the line on standard error says of the failure, "@" as above
};

void PrintTo(const FailureCase& failure, std::ostream* out) { *out << failure.name; }

// The line on standard error after a failure's report line: one line, naming the program, that
// holds `words`.
void ExpectOneLineOfWords(const std::string& error, const std::string& words) {
  EXPECT_EQ(error.rfind("quimbrel-install: ", 0), 0U) << error;
  EXPECT_EQ(error.find('\n'), error.size() - 1) << "one line: " << error;
  EXPECT_NE(error.find(words), std::string::npos) << error;
}

class InstallFailure : public InstallEndToEnd, public ::testing::WithParamInterface<FailureCase> {
 protected:
  std::string WithDirectory(std::string text) const {
    if (const std::size_t at = text.find('@'); at != std::string::npos) {
      text.replace(at, 1, directory_.string());
    }
    return text;
  }

  // The failing install, configured for the case's game directory, as the case's user.
  std::unique_ptr<PtySession> StartInstall(SessionOptions options,
                                           std::optional<ReachableCopy>& program) const {
    const FailureCase& failure = GetParam();
    if (failure.user) {
      program.emplace(QUIMBREL_INSTALL_PATH);
      options.argv = {program->path().string()};
      options.run_as = testing_support::RunAs{*failure.user, kNobodysGroup};
    }
    auto session = Start(options);
    Configure(*session, WithDirectory(failure.host_dir), kModuleDir);
    session->Send("I");
    return session;
  }

  void WriteList() const {
    const FailureCase& failure = GetParam();
    if (failure.list) {
      WriteBytes(List(), *failure.list);
      fs::permissions(List(),
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
  }
};

// With standard output and standard error each sent to a file, the report line alone goes to the
// first and one line that says what went wrong, with the game's directory, to the second; on the
// terminal, that line stands below the report line.
TEST_P(InstallFailure, ReportsUnderTheMenuAndLeavesTheList) {
  const FailureCase& failure = GetParam();
  if (failure.user && geteuid() != 0) GTEST_SKIP() << "needs root to switch users";
  const fs::path output = directory_.parent_path() / (directory_.filename().string() + ".out");
  const fs::path error = directory_.parent_path() / (directory_.filename().string() + ".err");
  WriteList();
  std::string words;
  {
    SessionOptions options;
    options.stdout_path = output.string();
    options.stderr_path = error.string();
    std::optional<ReachableCopy> program;
    const auto session = StartInstall(options, program);
    EXPECT_EQ(session->WaitForExit(kLongWait), failure.exit_code);
    EXPECT_EQ(ReadBytes(output), failure.report + "\r\n");
    words = ReadBytes(error);
    ExpectOneLineOfWords(words, WithDirectory(failure.words));
    fs::remove(output);
    fs::remove(error);
  }
  WriteList();
  std::optional<ReachableCopy> program;
  const auto session = StartInstall({}, program);

  EXPECT_EQ(session->WaitForExit(kLongWait), failure.exit_code);
  EXPECT_EQ(session->RowText(15).substr(0, 32), Widen(failure.report) + U" ");
  // Written outside the console, the line takes the colour the menu left in force.
  EXPECT_EQ(ColoursOf(*session, 15, 1, 31), Repeated(std::to_string(kMenuChoiceColour) + " ", 31));
  EXPECT_TRUE(ShowsMenuAboveReport(*session, Widen(failure.report),
                                   Widen(words.substr(0, words.size() - 1))))
      << session->ScreenText();
  ExpectSameModes(session->TerminalModes(), session->ModesAtStart());
  EXPECT_EQ(fs::exists(List()), failure.list != nullptr);
  if (failure.list) {
    EXPECT_EQ(ReadBytes(List()), *failure.list);
  }
  ExpectLaterOutputInOwnColours(*session);
}

// Another tool's text behind a mark further back than the last 128 bytes: the game reads the list
// only up to that mark, so an entry behind it would never be seen.
const std::string kForeignMarkList =
    std::string(598, 'L') + "\r\n\x1a" + std::string(198, 'o') + "\r\n";

INSTANTIATE_TEST_SUITE_P(
    Failures, InstallFailure,
    ::testing::Values(
        FailureCase{"NoList", nullptr, "@", std::nullopt, "Runtime error 002 at 0000:0020.", 2,
                    "there is no 3RDPARTY.DAT in @;"},
        FailureCase{"NoDirectory", &kOldList, "@/MISSING", std::nullopt,
                    "Runtime error 003 at 0000:0010.", 3, "there is no directory @/MISSING"},
        FailureCase{"DrivePrefix", &kOldList, "C:\\VURN", std::nullopt,
                    "Runtime error 015 at 0000:0011.", 15, "C:\\VURN begins with a drive prefix"},
        FailureCase{"ReadOnlyListForAnUnprivilegedUser", &kOldList, "@", kNobody,
                    "Runtime error 005 at 0000:0020.", 5, "may not write 3RDPARTY.DAT in @"},
        FailureCase{"MarkBeforeTheTextsEnd", &kForeignMarkList, "@", std::nullopt,
                    "Runtime error 013 at 0000:0023.", 13, "in the middle of 3RDPARTY.DAT in @"}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

struct InjectedFault {
  const char* name;
  std::string injection;  // on the list's own system calls
  const std::string* list;
  std::string report;
  int exit_code;
  std::string words;  // what the line on standard error says, before the list's name
};

void PrintTo(const InjectedFault& fault, std::ostream* out) { *out << fault.name; }

// `error` without the lines that strace itself writes there (the list's name that it resolved).
std::string WithoutStracesOwnLines(const std::string& error) {
  std::istringstream lines(error);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(std::string(kStrace) + ": ", 0) != 0) kept += line + "\n";
  }
  return kept;
}

class InjectedFailure : public InstallEndToEnd,
                        public ::testing::WithParamInterface<InjectedFault> {};

// The report line on the screen, and on standard error, sent to a file, one line that names the
// list in the game's directory.
TEST_P(InjectedFailure, ListIsPutBackBeforeTheReport) {
  if (!CanTrace()) GTEST_SKIP() << "needs strace";
  const InjectedFault& fault = GetParam();
  WriteBytes(List(), *fault.list);
  SessionOptions options = UnderStrace({fault.injection});
  const fs::path error = directory_.parent_path() / (directory_.filename().string() + ".err");
  options.stderr_path = error.string();
  const auto session = Start(options);

  EXPECT_FALSE(Install(*session));

  EXPECT_EQ(session->WaitForExit(kLongWait), fault.exit_code);
  EXPECT_EQ(session->RowText(15).substr(0, 32), Widen(fault.report) + U" ");
  EXPECT_EQ(ReadBytes(List()), *fault.list);
  ExpectOneLineOfWords(WithoutStracesOwnLines(ReadBytes(error)),
                       fault.words + " 3RDPARTY.DAT in " + directory_.string());
  fs::remove(error);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InjectedFailure,
    ::testing::Values(
        InjectedFault{"ReadingTheEnd", "pread64:error=EIO:when=1", &kMarkedList,
                      "Runtime error 161 at 0000:0022.", 161, "while"},
        InjectedFault{"ReadingTheTextThrough", "pread64:error=EIO:when=2", &kMarkedList,
                      "Runtime error 161 at 0000:0027.", 161, "while"},
        InjectedFault{"WritingTheMark", "pwrite64:error=EIO:when=1", &kOldList,
                      "Runtime error 160 at 0000:0025.", 160, "while"},
        InjectedFault{"CuttingTheOldTail", "ftruncate:error=EIO:when=1", &kMarkedList,
                      "Runtime error 160 at 0000:0031.", 160, "while"},
        InjectedFault{"FlushingTheCut", "fsync:error=EIO:when=1", &kMarkedList,
                      "Runtime error 160 at 0000:0026.", 160, "while"},
        InjectedFault{"WritingTheEntry", "pwrite64:error=EIO:when=1", &kMarkedList,
                      "Runtime error 160 at 0000:0030.", 160, "while"},
        InjectedFault{"FlushingTheEntry", "fsync:error=EIO:when=2", &kMarkedList,
                      "Runtime error 160 at 0000:0032.", 160, "while"},
        InjectedFault{"WritingTheJoiningByte", "pwrite64:error=EIO:when=2", &kMarkedList,
                      "Runtime error 160 at 0000:0033.", 160, "while"},
        InjectedFault{"FlushingAfterTheEntryJoinedMarkedList", "fsync:error=EIO:when=3",
                      &kMarkedList, "Runtime error 160 at 0000:0034.", 160, "while"},
        InjectedFault{"FlushingAfterTheEntryJoinedEndedList", "fsync:error=EIO:when=3", &kOldList,
                      "Runtime error 160 at 0000:0034.", 160, "while"},
        InjectedFault{"ReadingTheEntryBack", "pread64:error=EIO:when=3", &kMarkedList,
                      "Runtime error 161 at 0000:0035.", 161, "read back from"},
        InjectedFault{"EntryReadBackIsNotTheEntry", "pread64:retval=0:when=3", &kMarkedList,
                      "Runtime error 101 at 0000:0035.", 101, "the entry written to"},
        InjectedFault{"Closing", "close:error=EIO:when=1", &kMarkedList,
                      "Runtime error 162 at 0000:0040.", 162, "reaching"},
        InjectedFault{"DiskTakesNothingOfTheEntry", "pwrite64:retval=0:when=2", &kOldList,
                      "Runtime error 101 at 0000:0030.", 101, "the disk of"},
        // The system's other errors that the list's calls may meet, each with a
        // line of its own, or the general line with the system's number.
        InjectedFault{"OpeningOnAReadOnlyFileSystem", "openat:error=EROFS:when=1", &kOldList,
                      "Runtime error 150 at 0000:0020.", 150, ""},
        InjectedFault{"OpeningOnAMissingMedium", "openat:error=ENOMEDIUM:when=1", &kOldList,
                      "Runtime error 152 at 0000:0020.", 152, "the device of"},
        InjectedFault{"OpeningWithNoFileLeft", "openat:error=EMFILE:when=1", &kOldList,
                      "Runtime error 004 at 0000:0020.", 4, "could be opened to reach"},
        InjectedFault{"OpeningUnderALeaseNeverLetGo", "openat:error=EAGAIN", &kOldList,
                      "Runtime error 033 at 0000:0020.", 33, "held a lease on"},
        InjectedFault{"NoLocksLeftOpeningTheList", "fcntl:error=ENOLCK:when=1", &kOldList,
                      "Runtime error 037 at 0000:0020.", 37, "refused"}),
    [](const ::testing::TestParamInfo<InjectedFault>& param) { return param.param.name; });

// The file size limit stops the write part way (the kernel would end the program with SIGXFSZ,
// which the program ignores so that the write fails instead): a full disk, and the list put back.
TEST_F(InstallEndToEnd, FileSizeLimitCountsAsAFullDiskAndTheListIsPutBack) {
  WriteBytes(List(), kOldList);
  SessionOptions options;
  options.argv = {"/usr/bin/prlimit", "--fsize=64", QUIMBREL_INSTALL_PATH};
  const auto session = Start(options);

  EXPECT_FALSE(Install(*session));

  EXPECT_EQ(session->WaitForExit(kLongWait), 101);
  EXPECT_EQ(session->RowText(15).substr(0, 32), U"Runtime error 101 at 0000:0030. ");
  EXPECT_EQ(ReadBytes(List()), kOldList);
  ExpectSameModes(session->TerminalModes(), session->ModesAtStart());
}

struct KillCase {
  const char* name;
  const std::string* list;
  std::string module_dir;
  std::optional<std::string> killed_module_dir;  // of an earlier install killed before it joined
};

void PrintTo(const KillCase& kill, std::ostream* out) { *out << kill.name; }

// The system calls that an strace record holds, by name, each with how often it was made; the
// signals that strace notes ("---") are none of them.
std::map<std::string, int> CountRecordedCalls(const fs::path& record) {
  std::map<std::string, int> calls;
  std::ifstream recorded(record);
  for (std::string line; std::getline(recorded, line);) {
    const std::size_t open_paren = line.find('(');
    if (open_paren != std::string::npos && line.rfind("---", 0) != 0) {
      ++calls[line.substr(0, open_paren)];
    }
  }
  return calls;
}

class KillDuringInstall : public InstallEndToEnd, public ::testing::WithParamInterface<KillCase> {};

// One undisturbed run records the list's system calls; then the program is
// killed at each of them in turn. After every kill the list's text is as it
// was or followed by the whole entry, and a second install then adds its own
// entry where it is seen, with nothing of the first attempt left but a whole
// entry.
TEST_P(KillDuringInstall, LeavesTheEntryWholeOrAbsentAndTheNextInstallVisible) {
  if (!CanTrace()) GTEST_SKIP() << "needs strace";
  const KillCase& kill = GetParam();
  const std::string entry = Entry(kill.module_dir);
  const std::string text_before = TextOf(*kill.list);
  const std::string line_end = text_before.empty() || text_before.back() == '\n' ? "" : "\r\n";
  const std::string text_after = text_before + line_end + entry;
  // What the earlier install left: its mark where the text ended, then the rest of its entry.
  const std::string list =
      kill.killed_module_dir
          ? text_before + "\x1a" + (line_end + Entry(*kill.killed_module_dir)).substr(1)
          : *kill.list;
  const fs::path trace = directory_.parent_path() / (directory_.filename().string() + ".trace");
  WriteBytes(List(), list);
  {
    const auto session = Start(UnderStrace({}, trace.string()));
    ASSERT_TRUE(Install(*session, kill.module_dir));
    ASSERT_EQ(ReadBytes(List()), text_after);
    ASSERT_TRUE(session->WaitFor(
        [](const PtySession& s) { return ShowsMenu(s) && !ShowsInstalled(s); }, kLongWait));
    session->Send("Q");
    ASSERT_EQ(session->WaitForExit(), 0);
  }
  const std::map<std::string, int> calls = CountRecordedCalls(trace);
  fs::remove(trace);
  ASSERT_GE(calls.at("pwrite64"), 2);
  ASSERT_GE(calls.at("fsync"), 2);

  for (const auto& [call, count] : calls) {
    for (int n = 1; n <= count; ++n) {
      SCOPED_TRACE(call + " #" + std::to_string(n));
      WriteBytes(List(), list);
      const auto session = Start(UnderStrace({call + ":signal=SIGKILL:when=" + std::to_string(n)}));
      EXPECT_FALSE(Install(*session, kill.module_dir));
      EXPECT_EQ(session->WaitForExit(kLongWait), kKilled);
      const std::string text = TextOf(ReadBytes(List()));
      EXPECT_TRUE(text == text_before || text == text_after) << text.size() << " bytes of text";

      const auto retry = Start();
      EXPECT_TRUE(Install(*retry, kill.module_dir));
      EXPECT_EQ(ReadBytes(List()), text == text_before ? text_after : text_after + entry);
    }
  }
}

// The staged part of a long entry lies further back than the last 128 bytes; a short one
// would overwrite only part of a longer tail. Behind the leftover of an earlier killed install,
// longer or shorter than the new entry, further back than 128 bytes or not, the kills come in a
// row: whatever the second leaves, the third install's entry is seen.
const std::string kMiddleModuleDir = "D:\\" + std::string(60, 'n');
INSTANTIATE_TEST_SUITE_P(
    Answers, KillDuringInstall,
    ::testing::Values(
        KillCase{"ShortAnswersOverALongerTail", &kMarkedList, kModuleDir, std::nullopt},
        KillCase{"LongAnswersAfterAnUnendedLine", &kMarkedList, kLongModuleDir, std::nullopt},
        KillCase{"LongAnswersAfterALineEnd", &kOldList, kLongModuleDir, std::nullopt},
        KillCase{"ShortAnswersOverALongerLeftover", &kOldList, kModuleDir, kLongModuleDir},
        KillCase{"LongAnswersOverAShorterLongLeftover", &kOldList, kLongModuleDir,
                 kMiddleModuleDir},
        KillCase{"LongAnswersOverAShortLeftover", &kOldList, kLongModuleDir, kModuleDir},
        KillCase{"ShortAnswersOverALongLeftoverAfterAnUnendedLine", &kMarkedList, kModuleDir,
                 kLongModuleDir}),
    [](const ::testing::TestParamInfo<KillCase>& param) { return param.param.name; });

struct CrashCase {
  const char* name;
  std::string list;
  bool leaves_some_unproven = false;  // some state has stale bytes behind a block with no proof
};

void PrintTo(const CrashCase& crash, std::ostream* out) { *out << crash.name; }

class CrashDuringInstall : public InstallEndToEnd,
                           public ::testing::WithParamInterface<CrashCase> {};

// Whether `shown` is `text` followed by the stale bytes of a block new to the file, as a power
// failure may leave in the mark's place when the text ends where a block does.
bool IsTextAndStaleBytes(const std::string& shown, const std::string& text) {
  return text.size() % 4096 == 0 && shown.size() > text.size() && shown.starts_with(text) &&
         shown.find_first_not_of('A', text.size()) == std::string::npos;
}

// Whether the next install must refuse `state` with 13: behind the mark that ends the old `text`,
// a block's old data stands past the mark's own block, and that block lacks the program line as
// the install wrote it, which alone would show the bytes there to be an install's.
bool LeavesLeftoverUnproven(const std::string& state, const std::string& text,
                            const std::string& text_after) {
  const std::size_t mark = text.size();
  if (state.size() <= mark || state[mark] != '\x1a' ||
      !HoldsStaleBytesPast(state, mark, text_after)) {
    return false;
  }
  const std::size_t proof_end = text_after.find("\r\n", mark + 1) + 2;
  const std::size_t block_end = (mark / 4096 + 1) * 4096;
  const std::size_t proof_size = proof_end - mark - 1;
  return proof_end > block_end ||
         state.compare(mark + 1, proof_size, text_after, mark + 1, proof_size) != 0;
}

// One install's calls on the list are recorded; from them, every content that a power failure
// at any moment may leave on the disk (see CrashStates for the model). In each, the game sees
// the old text, the old text with the whole entry, or at worst the old text and one zero byte, or
// where the text ends at a block's end, the old text and stale bytes in the mark's place, which
// nothing can keep out; and the next install, run on it, leaves the old text, the first entry if
// it was seen (or those stale bytes), then its own, and nothing else. Where stale bytes stand past
// the mark's block and the block does not hold the program line, nothing shows them to be this
// program's: the next install stops with 13 and leaves the list for the operator to edit.
TEST_P(CrashDuringInstall, EveryStateOnTheDiskLeavesTheNextInstallSeen) {
  if (!CanTrace()) GTEST_SKIP() << "needs strace";
  const std::string& list = GetParam().list;
  const std::string text_before = TextOf(list);
  const std::string line_end = text_before.back() == '\n' ? "" : "\r\n";
  const std::string text_after = text_before + line_end + Entry(kLongModuleDir);
  const fs::path record = directory_.parent_path() / (directory_.filename().string() + ".trace");
  WriteBytes(List(), list);
  {
    SessionOptions options = UnderStrace({}, record.string());
    options.argv.insert(options.argv.begin() + 1, {"-xx", "-s", "4096"});
    const auto session = Start(options);
    ASSERT_TRUE(Install(*session, kLongModuleDir));
    ASSERT_EQ(ReadBytes(List()), text_after);
  }
  const std::set<std::string> states = CrashStates(list, ReadFileCalls(record));
  fs::remove(record);
  ASSERT_TRUE(std::any_of(states.begin(), states.end(), [](const std::string& state) {
    return state.find('\0') != state.npos;
  })) << "no state with bytes lost";

  int refused = 0;
  for (const std::string& state : states) {
    SCOPED_TRACE(std::to_string(state.size()) + " bytes, " +
                 std::to_string(std::count(state.begin(), state.end(), '\0')) + " of them zero");
    const std::string shown = TextOf(state);
    const bool stale_text = IsTextAndStaleBytes(shown, text_before);
    EXPECT_TRUE(shown == text_before || shown == text_after || shown == text_before + '\0' ||
                stale_text)
        << shown.size() << " bytes of text";
    WriteBytes(List(), state);
    const auto next = Start();
    if (LeavesLeftoverUnproven(state, text_before, text_after)) {
      ++refused;
      EXPECT_FALSE(Install(*next));
      EXPECT_EQ(next->WaitForExit(kLongWait), 13);
      EXPECT_EQ(ReadBytes(List()), state);
      continue;
    }
    EXPECT_TRUE(Install(*next));
    const std::string kept = shown == text_after ? text_after
                             : stale_text        ? shown + "\r\n"
                                                 : text_before + line_end;
    EXPECT_EQ(ReadBytes(List()), kept + Entry());
  }
  EXPECT_EQ(refused > 0, GetParam().leaves_some_unproven) << refused << " states refused";
}

// Lists whose end lies a few bytes before a sector's end, so that the entry's bytes fall into
// two sectors; one whose entry's bytes fall into a block the list did not have, and one whose text
// ends where a block ends, so that the mark itself falls into a new one.
const std::string kLongerList = Repeated(kOldList, 11);
const std::string kBeforeABlock = std::string(3998, 'L') + "\r\n";
const std::string kBlockLong = std::string(4094, 'L') + "\r\n";
INSTANTIATE_TEST_SUITE_P(
    Lists, CrashDuringInstall,
    ::testing::Values(CrashCase{"EndsWithLineEnd", kLongerList},
                      CrashCase{"NoFinalLineEnd", kLongerList + "C:\\OLD"},
                      CrashCase{"MarkWithJunkBehind", kLongerList + "\x1a" + std::string(100, 'j')},
                      CrashCase{"LeftoverOfAKilledInstall",
                                kLongerList + "\x1a" +
                                    ExpectedEntry(kMiddleModuleDir, "C:\\VURN").substr(1)},
                      CrashCase{"EntryIntoANewBlock", kBeforeABlock, true},
                      CrashCase{"MarkIntoANewBlock", kBlockLong}),
    [](const ::testing::TestParamInfo<CrashCase>& param) { return param.param.name; });

// Two installers configured for different modules and released within a moment of each other,
// round after round: one waits for the other, so the list's text gains both entries whole.
TEST_F(InstallEndToEnd, TwoInstallersReleasedTogetherBothAddTheirEntry) {
  constexpr int kRounds = 20;
  const std::string first_module = "A:\\" + std::string(90, 'a');
  const std::string second_module = "B:\\" + std::string(30, 'b');
  const std::string both = kOldList + Entry(first_module) + Entry(second_module);
  const std::string both_swapped = kOldList + Entry(second_module) + Entry(first_module);
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    WriteBytes(List(), kOldList);
    const auto first = Start();
    const auto second = Start();
    Configure(*first, directory_.string(), first_module);
    Configure(*second, directory_.string(), second_module);

    first->Send("I");
    second->Send("I");

    EXPECT_TRUE(AwaitInstalled(*first));
    EXPECT_TRUE(AwaitInstalled(*second));
    const std::string text = TextOf(ReadBytes(List()));
    EXPECT_TRUE(text == both || text == both_swapped) << text;
  }
}

class LockedList : public InstallEndToEnd, public ::testing::WithParamInterface<LockKind> {};

// The installer waits for another process's lock of either kind without spinning, and installs
// once it is let go.
TEST_P(LockedList, WaitsForItsHolderThenInstalls) {
  WriteBytes(List(), kOldList);
  const fs::path list = List();
  HoldingChild holder([&](int ready, int release) { HoldLock(list, GetParam(), ready, release); });
  ASSERT_TRUE(holder.held());
  const auto session = Start();
  Configure(*session, directory_.string(), kModuleDir);

  session->Send("I");

  EXPECT_FALSE(
      session->WaitFor([](const PtySession& s) { return ShowsInstalled(s) || HasEnded(s); },
                       std::chrono::seconds(1)));
  EXPECT_LT(ProcessorTime(session->pid()), std::chrono::milliseconds(250));
  EXPECT_EQ(ReadBytes(List()), kOldList);
  holder.Release();
  EXPECT_TRUE(AwaitInstalled(*session));
  EXPECT_EQ(ReadBytes(List()), kOldList + Entry());
}

INSTANTIATE_TEST_SUITE_P(Kinds, LockedList, ::testing::Values(LockKind::kRecord, LockKind::kFlock),
                         [](const ::testing::TestParamInfo<LockKind>& param) {
                           return param.param == LockKind::kFlock ? "Flock" : "RecordLock";
                         });

// Another installer's kind of lock, held here through a descriptor of the test's own, outlasts
// the wait: the lock violation is reported and the list is left as it was.
TEST_F(InstallEndToEnd, ListLockedPastTheWaitIsALockViolation) {
  WriteBytes(List(), kOldList);
  const int holder = open(List().c_str(), O_RDWR | O_CLOEXEC);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(holder, F_OFD_SETLK, &whole), 0);
  const auto session = Start();
  Configure(*session, directory_.string(), kModuleDir);
  const auto pressed = std::chrono::steady_clock::now();

  session->Send("I");

  EXPECT_EQ(session->WaitForExit(kLongWait), 33);
  EXPECT_GE(std::chrono::steady_clock::now() - pressed, std::chrono::milliseconds(4900));
  EXPECT_EQ(session->RowText(15).substr(0, 32), U"Runtime error 033 at 0000:0024. ");
  const std::u32string words = U"quimbrel-install: another program held 3RDPARTY.DAT in ";
  EXPECT_EQ(session->RowText(16).substr(0, words.size()), words);
  EXPECT_EQ(ReadBytes(List()), kOldList);
  close(holder);
}

struct HeldSignal {
  const char* name;
  const char* signal;
  bool says_installed;  // the break key still lets "INSTALLED" out, then stops at that line
};

void PrintTo(const HeldSignal& held, std::ostream* out) { *out << held.name; }

class SignalDuringInstall : public InstallEndToEnd,
                            public ::testing::WithParamInterface<HeldSignal> {};

// A signal that arrives while the list is being changed waits until the list is closed: the
// entry is whole, and only then does the program end the way that signal ends it.
TEST_P(SignalDuringInstall, WaitsUntilTheListIsClosed) {
  if (!CanTrace()) GTEST_SKIP() << "needs strace";
  WriteBytes(List(), kOldList);
  const auto session =
      Start(UnderStrace({std::string("pwrite64:signal=") + GetParam().signal + ":when=1"}));

  EXPECT_EQ(Install(*session), GetParam().says_installed);

  EXPECT_EQ(session->WaitForExit(kLongWait), kInterruptExitCode);
  EXPECT_EQ(ReadBytes(List()), kOldList + Entry());
  if (GetParam().says_installed) {
    EXPECT_EQ(session->RowText(17).substr(0, 3), U"^C ");
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringInstall,
                         ::testing::Values(HeldSignal{"Terminate", "SIGTERM", false},
                                           HeldSignal{"HangUp", "SIGHUP", false},
                                           HeldSignal{"BreakKey", "SIGINT", true}),
                         [](const ::testing::TestParamInfo<HeldSignal>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
