// The main menu and every way the program ends, driven through the built installer in a
// pseudo-terminal and read back from the emulated screen.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

#include "support/later_output.hpp"
#include "support/menu_screen.hpp"
#include "support/pty_session.hpp"
#include "support/screen_steps.hpp"
#include "support/terminal_modes.hpp"

namespace {

using testing_support::ExpectLaterOutputInOwnColours;
using testing_support::ExpectMenuShown;
using testing_support::ExpectSameModes;
using testing_support::kMenuChoiceColour;
using testing_support::PtySession;
using testing_support::SessionOptions;
using testing_support::ShowsMenu;
using testing_support::ShowsMenuAbove;
using testing_support::Widen;

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kDefaultColour = -1;

// Text that only the emulated screen shows; a redraw from a cleared screen wipes it. The cursor
// and colours are saved and put back around it, so the program's view of the terminal holds.
constexpr std::string_view kScribble =
    "\x1b"
    "7\x1b[3;5HSCRIBBLE\x1b[20;60HSCRIBBLE\x1b"
    "8";

struct KeyCase {
  std::string name;
  std::string bytes;
};

std::string NameOf(const ::testing::TestParamInfo<KeyCase>& key) { return key.param.name; }
void PrintTo(const KeyCase& key, std::ostream* out) { *out << key.name; }

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(session_.WaitFor(ShowsMenu)) << "no menu"; }

  PtySession session_;
};

TEST_F(MenuTest, ShowsEachLineAtItsPlaceInItsColourWithTheCursorBelow) {
  ExpectMenuShown(session_);
  // The first screen is cleared in the colours the terminal had.
  EXPECT_EQ(session_.Cell(1, 1).background, kDefaultColour);
  EXPECT_EQ(session_.Cell(kColumns, kRows).background, kDefaultColour);
}

// Keys that are no choice: the menu is drawn again, the same as it stands, and the next key is
// read as a menu key (an extended key is two keys). The first menu was cleared in the terminal's
// colours and the one drawn again in the choices' green, so the first such key writes the blank
// under the cursor again in green, for terminals that draw the cursor in its cell's colour; after
// that nothing at all goes to the terminal until the end puts the pen back.
class MenuOtherKeyTest : public MenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuOtherKeyTest, SendsNothingButTheCursorsBlankAndTakesTheNextKey) {
  std::size_t sent = session_.Output().size();
  session_.Send(GetParam().bytes);
  EXPECT_TRUE(session_.WaitFor([](const PtySession& session) {
    return session.Cell(1, 15).foreground == kMenuChoiceColour;
  })) << "the blank under the cursor kept the terminal's colour";
  EXPECT_EQ(session_.Output().substr(sent), " \r");
  sent = session_.Output().size();
  session_.Send(GetParam().bytes);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a lone Esc counts as Esc
  session_.Send("q");
  EXPECT_EQ(session_.WaitForExit(), 0);
  EXPECT_EQ(session_.Output().substr(sent), "\x1b[m");
  ExpectMenuShown(session_);
}

// After a change of the window's size the terminal may show anything: the next screen goes out
// whole, on a cleared screen, so what another program left there is gone.
TEST_F(MenuTest, ResizedWindowGetsTheWholeMenuAgain) {
  session_.DrawOnScreen(kScribble);
  ASSERT_FALSE(ShowsMenu(session_));
  kill(session_.pid(), SIGWINCH);
  EXPECT_TRUE(session_.WaitFor(ShowsMenu)) << "the menu was not drawn again";
  ExpectMenuShown(session_);
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuOtherKeyTest,
                         ::testing::Values(KeyCase{"Digit", "5"}, KeyCase{"Blank", " "},
                                           KeyCase{"Enter", "\r"}, KeyCase{"LineFeed", "\n"},
                                           KeyCase{"Esc", "\x1b"}, KeyCase{"Backspace", "\x7f"},
                                           KeyCase{"CtrlH", "\x08"}, KeyCase{"CtrlC", "\x03"},
                                           KeyCase{"CtrlZ", "\x1a"}, KeyCase{"CtrlS", "\x13"},
                                           KeyCase{"CtrlQ", "\x11"}, KeyCase{"CtrlV", "\x16"},
                                           KeyCase{"CtrlO", "\x0f"}, KeyCase{"F1", "\x1bOP"},
                                           KeyCase{"Right", "\x1b[C"}),
                         NameOf);

// Extended keys whose scan code is the code of a menu letter act as that letter.
struct LetterCase {
  std::string name;
  std::string bytes;
  int row;
  int column;
  std::u32string text;  // what the opened screen shows there
};

void PrintTo(const LetterCase& key, std::ostream* out) { *out << key.name; }

class MenuScanCodeLetterTest : public MenuTest, public ::testing::WithParamInterface<LetterCase> {};

TEST_P(MenuScanCodeLetterTest, OpensTheScreenOfItsLetter) {
  session_.Send(GetParam().bytes);
  EXPECT_TRUE(session_.WaitForText(GetParam().row, GetParam().column, GetParam().text))
      << ::testing::PrintToString(session_.RowText(GetParam().row));
}

const std::u32string kHostPrompt = U"Enter the directory that your VURN game";
const std::u32string kNotConfigured = U"Configure the damn thing first!";
const std::u32string kInstructions = U"Sorry this is a registered only feature!";

INSTANTIATE_TEST_SUITE_P(Keys, MenuScanCodeLetterTest,
                         ::testing::Values(LetterCase{"F9", "\x1b[20~", 8, 1, kHostPrompt},
                                           LetterCase{"CtrlF6", "\x1b[17;5~", 8, 1, kHostPrompt},
                                           LetterCase{"PgUp", "\x1b[5~", 16, 23, kNotConfigured},
                                           LetterCase{"AltF2", "\x1b[1;3Q", 16, 23, kNotConfigured},
                                           LetterCase{"ShiftF2", "\x1b[1;2Q", 7, 5, kInstructions},
                                           LetterCase{"CtrlEnd", "\x1b[1;5F", 7, 5, kInstructions}),
                         [](const ::testing::TestParamInfo<LetterCase>& key) {
                           return key.param.name;
                         });

// Keys that end the program with 0: the menu stays on the screen and the terminal is as it was.
class MenuEndingKeyTest : public MenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuEndingKeyTest, EndsWithZeroLeavingTheMenuAndTheModes) {
  session_.Send(GetParam().bytes);
  EXPECT_EQ(session_.WaitForExit(), 0);
  ExpectMenuShown(session_);
  ExpectSameModes(session_.TerminalModes(), session_.ModesAtStart());
  ExpectLaterOutputInOwnColours(session_);
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuEndingKeyTest,
                         ::testing::Values(KeyCase{"UpperQ", "Q"}, KeyCase{"LowerQ", "q"},
                                           KeyCase{"PgDn", "\x1b[6~"},
                                           KeyCase{"AltF10", "\x1b[21;3~"}),
                         NameOf);

// The break key, and SIGINT from another program, which counts as the break key.
struct BreakCase {
  std::string name;
  std::function<void(PtySession&)> press;
};

void PrintTo(const BreakCase& press, std::ostream* out) { *out << press.name; }

class MenuBreakTest : public MenuTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(MenuBreakTest, ShowsCaretCAndEndsWith255) {
  GetParam().press(session_);
  EXPECT_EQ(session_.WaitForExit(), 255);
  EXPECT_TRUE(ShowsMenuAbove(session_, U"^C"))
      << "row 15: " << ::testing::PrintToString(session_.RowText(15));
  EXPECT_EQ(session_.Cell(1, 15).foreground, kMenuChoiceColour);
  EXPECT_EQ(session_.Cell(2, 15).foreground, kMenuChoiceColour);
  ExpectSameModes(session_.TerminalModes(), session_.ModesAtStart());
  ExpectLaterOutputInOwnColours(session_);
}

INSTANTIATE_TEST_SUITE_P(
    Break, MenuBreakTest,
    ::testing::Values(BreakCase{"CtrlBackslash", [](PtySession& s) { s.Send("\x1c"); }},
                      BreakCase{"InterruptSignal", [](PtySession& s) { kill(s.pid(), SIGINT); }}),
    [](const ::testing::TestParamInfo<BreakCase>& ending) { return ending.param.name; });

TEST_F(MenuTest, BreakDiscardsTheKeysTypedAheadOfIt) {
  // Stopped, the program cannot take the keys before the break reaches it.
  ASSERT_EQ(kill(session_.pid(), SIGSTOP), 0);
  session_.Send("c5q\x1c");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_EQ(kill(session_.pid(), SIGCONT), 0);
  EXPECT_EQ(session_.WaitForExit(), 255);
  EXPECT_TRUE(ShowsMenuAbove(session_, U"^C"))
      << "row 8: " << ::testing::PrintToString(session_.RowText(8));
  EXPECT_EQ(session_.PendingInput(), 0) << "typed-ahead keys left for the next program";
}

// SIGTERM and SIGHUP end the program with 255, and a signal it does not expect ends it by that
// signal: no text of the program's own, the screen as it was, only the pen put back.
struct SignalCase {
  std::string name;
  int signal_number;
  int exit_code;  // 128 + the signal for one that the program dies by
};

void PrintTo(const SignalCase& signal_case, std::ostream* out) { *out << signal_case.name; }

class MenuStopSignalTest : public MenuTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(MenuStopSignalTest, EndsWith255WritingNoText) {
  const std::size_t written = session_.Output().size();
  ASSERT_EQ(kill(session_.pid(), GetParam().signal_number), 0);
  EXPECT_EQ(session_.WaitForExit(), GetParam().exit_code);
  EXPECT_EQ(session_.Output().substr(written), "\x1b[m");
  ExpectMenuShown(session_);
  ExpectSameModes(session_.TerminalModes(), session_.ModesAtStart());
  ExpectLaterOutputInOwnColours(session_);
}

INSTANTIATE_TEST_SUITE_P(Signals, MenuStopSignalTest,
                         ::testing::Values(SignalCase{"Term", SIGTERM, 255},
                                           SignalCase{"HangUp", SIGHUP, 255},
                                           SignalCase{"UserSignal", SIGUSR1, 128 + SIGUSR1}),
                         [](const ::testing::TestParamInfo<SignalCase>& signal_case) {
                           return signal_case.param.name;
                         });

// Stopped from outside, by a shell's job control or kill: the terminal is the user's while the
// program is stopped, and continued, the program takes its keys raw again and draws its screen
// whole over what the shell wrote.
struct JobStopCase {
  std::string name;
  int signal_number;
  bool gives_modes_back;  // SIGSTOP cannot be caught, so the terminal stays raw
};

void PrintTo(const JobStopCase& stop, std::ostream* out) { *out << stop.name; }

// The shell's report at the bottom, which scrolls the screen, its prompt and its colours.
constexpr std::string_view kShellOutput =
    "\x1b[25;1H\r\n[1]+  Stopped                 quimbrel-install\r\n$ \x1b[31;5m";

class MenuJobStopTest : public MenuTest, public ::testing::WithParamInterface<JobStopCase> {};

TEST_P(MenuJobStopTest, ContinueDrawsTheMenuAgainAndTakesKeysRaw) {
  const termios raw = session_.TerminalModes();
  ASSERT_EQ(kill(session_.pid(), GetParam().signal_number), 0);
  ASSERT_TRUE(session_.WaitForStop());
  ExpectSameModes(session_.TerminalModes(),
                  GetParam().gives_modes_back ? session_.ModesAtStart() : raw);
  // The shell's report and prompt in the terminal's own colours, not the menu's green.
  if (GetParam().gives_modes_back) ExpectLaterOutputInOwnColours(session_);
  session_.SetTerminalModes(session_.ModesAtStart());
  session_.DrawOnScreen(kShellOutput);
  ASSERT_FALSE(ShowsMenu(session_));

  ASSERT_EQ(kill(session_.pid(), SIGCONT), 0);
  EXPECT_TRUE(session_.WaitFor(ShowsMenu)) << "the menu was not drawn again";
  ExpectMenuShown(session_);
  ExpectSameModes(session_.TerminalModes(), raw);
  session_.Send("q");
  EXPECT_EQ(session_.WaitForExit(), 0);
  ExpectSameModes(session_.TerminalModes(), session_.ModesAtStart());
}

INSTANTIATE_TEST_SUITE_P(Signals, MenuJobStopTest,
                         ::testing::Values(JobStopCase{"TerminalStop", SIGTSTP, true},
                                           JobStopCase{"UncatchableStop", SIGSTOP, false}),
                         [](const ::testing::TestParamInfo<JobStopCase>& stop) {
                           return stop.param.name;
                         });

TEST_F(MenuTest, TerminalGoingAwayEndsTheProgramWith255) {
  session_.HangUp();
  EXPECT_EQ(session_.WaitForExit(), 255);
}

// A file in a fresh temporary directory, removed with it.
class TemporaryFile {
 public:
  TemporaryFile() {
    std::string pattern = ::testing::TempDir() + "quimbrel-e2e-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
    directory_ = pattern;
  }
  ~TemporaryFile() {
    unlink(path().c_str());
    rmdir(directory_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  std::string path() const { return directory_ + "/stdout"; }
  std::string Contents() const {
    std::ifstream in(path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::string directory_;
};

TEST(ProgramTerminal, UsesTheTerminalWhateverStandardInputAndOutputAre) {
  const TemporaryFile standard_output;
  SessionOptions options;
  options.stdin_path = "/dev/null";
  options.stdout_path = standard_output.path();
  PtySession session(options);
  ASSERT_TRUE(session.WaitFor(ShowsMenu));
  session.Send("q");
  EXPECT_EQ(session.WaitForExit(), 0);
  EXPECT_EQ(standard_output.Contents(), "");
}

TEST(ProgramTerminal, WithoutControllingTerminalSaysSoAndTouchesNothing) {
  SessionOptions options;
  options.controlling_terminal = false;
  PtySession session(options);
  const std::optional<int> exit_code = session.WaitForExit();
  ASSERT_TRUE(exit_code.has_value());
  EXPECT_NE(*exit_code, 0);
  const std::string& output = session.Output();
  constexpr std::string_view kPrefix = "quimbrel-install: needs a terminal: ";
  EXPECT_EQ(output.substr(0, kPrefix.size()), kPrefix);
  EXPECT_EQ(output.find('\n'), output.size() - 1) << "one line: " << output;
  ExpectSameModes(session.TerminalModes(), session.ModesAtStart());
}

// The install step cannot enter a game directory that does not exist: a run-time error stop.
void ConfigureAMissingGameDirectoryAndInstall(PtySession& session) {
  ASSERT_TRUE(session.WaitFor(ShowsMenu));
  session.Send("c");
  ASSERT_TRUE(session.WaitForText(8, 1, U"Enter the directory that your VURN game"));
  session.Send("/nonexistent/quimbrel-game\r");
  ASSERT_TRUE(session.WaitForText(10, 1, U"Enter the directory that The Quimbrel"));
  session.Send("/tmp\r");
  ASSERT_TRUE(session.WaitForText(12, 1, Widen(testing_support::kConfirmQuestion)));
  session.Send("y");
  ASSERT_TRUE(session.WaitFor(ShowsMenu));
  session.Send("i");
}

TEST(ProgramRunError, ReportsOnStandardOutputAndEndsWithTheErrorNumber) {
  const TemporaryFile standard_output;
  SessionOptions options;
  options.stdout_path = standard_output.path();
  PtySession session(options);
  ConfigureAMissingGameDirectoryAndInstall(session);
  EXPECT_EQ(session.WaitForExit(), 3);
  EXPECT_EQ(standard_output.Contents(), "Runtime error 003 at 0000:0010.\r\n");
  ExpectSameModes(session.TerminalModes(), session.ModesAtStart());
}

// Standard output is a pipe whose reader has gone: the report line cannot be written, and the
// exit code still says what failed.
TEST(ProgramRunError, EndsWithTheErrorNumberWhenNobodyReadsTheReport) {
  SessionOptions options;
  options.argv = {"/bin/bash", "-c", "\"$0\" | true; exit \"${PIPESTATUS[0]}\"",
                  QUIMBREL_INSTALL_PATH};
  PtySession session(options);
  ConfigureAMissingGameDirectoryAndInstall(session);
  EXPECT_EQ(session.WaitForExit(), 3);
  ExpectSameModes(session.TerminalModes(), session.ModesAtStart());
}

}  // namespace
