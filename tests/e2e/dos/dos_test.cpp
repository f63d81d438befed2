// The DOS build's INSTALL.EXE in DOSBox, as a DOS operator runs it: on a private X display, keys
// sent to DOSBox's window as X key events, and the screen read back from DOSBox's own captures,
// every cell's character and colours against a glyph atlas captured first, and the cursor found
// where two captures differ. The exit code comes from a batch file that reads ERRORLEVEL.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/dos/dos_screens.hpp"
#include "e2e/dos/dosbox_session.hpp"
#include "e2e/dos/glyph_atlas.hpp"
#include "support/file_bytes.hpp"
#include "support/private_display.hpp"
#include "support/screen_texts.hpp"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

constexpr auto kStart = std::chrono::seconds(30);
constexpr auto kKey = std::chrono::seconds(10);
constexpr auto kPause = std::chrono::seconds(6);  // a screen shown for 2.5 s, and the menu after
constexpr std::string_view kColourMachine = "svga_s3";
constexpr std::string_view kMonochromeMachine = "hercules";
constexpr std::string_view kInstall = "C:\\INSTALL.EXE";
constexpr std::string_view kBreakKey = "C:\\BREAK.COM";
constexpr std::string_view kListName = "3RDPARTY.DAT";
constexpr std::string_view kDeviceFailure = "C:\\DEVFAIL.COM";
constexpr std::string_view kVectorsBefore = "C:\\VECTORS.COM >C:\\VECTORS1.TXT";
constexpr std::string_view kVectorsAfter = "C:\\VECTORS.COM >C:\\VECTORS2.TXT";
constexpr std::string_view kStateBefore = "C:\\STATE.COM >C:\\STATE1.TXT";
constexpr std::string_view kStateAfter = "C:\\STATE.COM >C:\\STATE2.TXT";
constexpr std::string_view kVideoDump = "C:\\VIDEO.COM";
constexpr std::size_t kVectors = 256;
constexpr std::size_t kGraphicsFontVector = 0x43;
constexpr int kBlack = testing_support::kBlack.pc;
constexpr int kBlue = testing_support::kBlue.pc;
constexpr int kGreen = testing_support::kGreen.pc;
constexpr int kLightMagenta = testing_support::kLightMagenta.pc;
constexpr int kYellow = testing_support::kConfigureColour.pc;
constexpr int kLightGrey = testing_support::kLightGrey.pc;
constexpr int kWhite = testing_support::kWhite.pc;
constexpr int kIntensity = 8;

using testing_support::kHostPrompt;
using testing_support::kModulePrompt;

int AsColour(int colour) { return colour; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find("\r\n"); end != std::string::npos;
       start = end + 2, end = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// A monochrome display shows a foreground as normal or intense.
int AsMonochrome(int colour) { return (colour & kIntensity) != 0 ? kWhite : kLightGrey; }

// The display of the whole run and the glyph atlas of each machine, or why there are none.
class DosEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);
    if (access(QUIMBREL_DOSBOX, X_OK) != 0) {
      GTEST_SKIP() << "dosbox test skipped: " << QUIMBREL_DOSBOX
                   << " is not there (package dosbox)";
    }
    if (access(QUIMBREL_XDOTOOL, X_OK) != 0) {
      GTEST_SKIP() << "dosbox test skipped: xdotool is not there (package xdotool)";
    }
    display_ = std::make_unique<PrivateDisplay>(QUIMBREL_XVFB);
    if (!display_->Started()) GTEST_SKIP() << "dosbox test skipped: " << display_->Failure();
    std::string failure;
    bool ran = false;
    if (LearnAtlas(std::string(kColourMachine), failure, ran) == nullptr) {
      if (!ran) GTEST_SKIP() << "dosbox test skipped: " << failure;
      FAIL() << failure;
    }
  }

  void TearDown() override { display_.reset(); }

  static const std::string& Display() { return instance_->display_->Name(); }

  // The atlas of the machine, captured on its first use; null, with the reason, when it failed.
  static const GlyphAtlas* Atlas(const std::string& machine, std::string& failure) {
    bool ran = false;
    return instance_->LearnAtlas(machine, failure, ran);
  }

  static void Register(DosEnvironment* environment) { instance_ = environment; }

 private:
  // `ran` tells a DOSBox that did not start or capture from an atlas that does not read.
  const GlyphAtlas* LearnAtlas(const std::string& machine, std::string& failure, bool& ran) {
    if (const auto known = atlases_.find(machine); known != atlases_.end()) return &known->second;
    DosBoxSession session(DosBoxSetup{machine, {"C:\\ATLAS.COM"}, {}});
    if (!session.Start(Display())) {
      failure = "DOSBox did not start: " + session.Failure();
      return nullptr;
    }
    const std::optional<CaptureImage> capture = session.Capture();
    if (!capture) {
      failure = "DOSBox made no capture on Ctrl+F5";
      return nullptr;
    }
    ran = true;
    std::optional<GlyphAtlas> atlas = GlyphAtlas::Learn(*capture, failure);
    if (!atlas) return nullptr;
    std::cout << "glyph atlas of " << machine << ": " << capture->width << "x" << capture->height
              << ", characters read alike:";
    for (const std::string& group : atlas->AlikeGroups()) std::cout << " [" << group << "]";
    std::cout << "\n";
    return &atlases_.emplace(machine, std::move(*atlas)).first->second;
  }

  static DosEnvironment* instance_;
  std::unique_ptr<PrivateDisplay> display_;
  std::map<std::string, GlyphAtlas> atlases_;
};

DosEnvironment* DosEnvironment::instance_ = nullptr;

// One DOSBox run of the installer; the test puts its files on drive C: before it starts.
class DosTest : public testing::Test {
 protected:
  // The commands on `machine`, the last of them the one under test, with the interrupt vectors and
  // the machine's state recorded before it and after it, and video memory's text page written
  // down after it; `drive_d`, where named, is the host directory that DOS sees as D:.
  void Prepare(std::string_view machine, std::vector<std::string> commands, fs::path drive_d = {}) {
    ASSERT_TRUE(fs::exists(QUIMBREL_DOS_EXE))
        << QUIMBREL_DOS_EXE << " is missing: cmake --workflow --preset dos builds it";
    std::string failure;
    atlas_ = DosEnvironment::Atlas(std::string(machine), failure);
    ASSERT_NE(atlas_, nullptr) << failure;
    commands.insert(commands.end() - 1, {std::string(kVectorsBefore), std::string(kStateBefore)});
    session_ = std::make_unique<DosBoxSession>(
        DosBoxSetup{std::string(machine),
                    std::move(commands),
                    {std::string(kVideoDump), std::string(kVectorsAfter), std::string(kStateAfter)},
                    std::move(drive_d)});
    ASSERT_FALSE(session_->DriveC().empty()) << "no temporary directory for drive C:";
  }

  void Launch() { ASSERT_TRUE(session_->Start(DosEnvironment::Display())) << session_->Failure(); }

  // The commands in colour text, with nothing put on drive C: first.
  void StartColourRun(std::vector<std::string> commands) {
    ASSERT_NO_FATAL_FAILURE(Prepare(kColourMachine, std::move(commands)));
    ASSERT_NO_FATAL_FAILURE(Launch());
  }

  // Once the run has ended, what the command under test found on the machine is as it was: every
  // interrupt vector (only the BIOS's pointer to its graphics font, INT 43h, is renewed by any
  // switch of the mode), and the machine's state, `expected_state` when given: the current drive,
  // every drive's current directory, DOS's Ctrl-C check and the BIOS's break byte.
  void ExpectPutBack(const std::optional<std::string>& expected_state = std::nullopt) const {
    const std::vector<std::string> before = Lines(ReadBytes(OnDriveC("VECTORS1.TXT")));
    const std::vector<std::string> after = Lines(ReadBytes(OnDriveC("VECTORS2.TXT")));
    ASSERT_EQ(before.size(), kVectors);
    ASSERT_EQ(after.size(), kVectors);
    for (std::size_t vector = 0; vector < kVectors; ++vector) {
      if (vector == kGraphicsFontVector) continue;
      EXPECT_EQ(after[vector], before[vector]) << "INT " << std::hex << vector << "h";
    }
    const std::string state_before = StateBefore();
    ASSERT_NE(state_before.find("drive "), std::string::npos) << "no state recorded";
    EXPECT_EQ(ReadBytes(OnDriveC("STATE2.TXT")), expected_state.value_or(state_before))
        << "before:\n"
        << state_before;
  }

  std::string StateBefore() const { return ReadBytes(OnDriveC("STATE1.TXT")); }

  // The report line of error `error` in C:\OUT.TXT, where standard output was redirected.
  void ExpectReportLine(int error) const {
    char number[4];
    std::snprintf(number, sizeof number, "%03d", error);
    const std::string report = ReadBytes(OnDriveC("OUT.TXT"));
    EXPECT_TRUE(std::regex_match(
        report, std::regex(std::string("Runtime error ") + number + " at 0000:[0-9A-F]{4}\\.\r\n")))
        << report;
  }

  // Once the run has ended, every cell of video memory as the console's model holds it: what
  // DOS's next text takes its colours from. `screen` in its palette colours, every blank but its
  // texts' in `blank_colour`, the colour of the last clear.
  void ExpectVideoMemory(const ExpectedScreen& screen, int blank_colour) const {
    EXPECT_EQ(VideoMemoryMismatch(ReadBytes(OnDriveC("VIDEO.BIN")), screen, blank_colour), "");
  }

  fs::path OnDriveC(const fs::path& path) const { return session_->DriveC() / path; }

  // A directory of drive C: with a list holding `bytes`.
  void MakeGame(const std::string& name, std::string_view bytes) const {
    fs::create_directories(OnDriveC(name));
    WriteBytes(OnDriveC(name) / kListName, bytes);
  }

  // What is wrong with the screen once it has shown `expected` or the time is up: nothing when
  // it showed it.
  std::string Await(const ExpectedScreen& expected,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(kKey)) {
    std::string mismatch = "no capture could be read";
    session_->WaitFor(
        *atlas_,
        [&](const DosScreen& screen) {
          mismatch = ScreenMismatch(screen, expected, *atlas_);
          return mismatch.empty();
        },
        timeout);
    return mismatch;
  }

  void PressKeys(std::initializer_list<std::string_view> keys) {
    for (const std::string_view key : keys) ASSERT_TRUE(session_->Press(std::string(key))) << key;
  }

  void TypeLine(std::string_view text) {
    ASSERT_TRUE(session_->Type(std::string(text)));
    ASSERT_TRUE(session_->Press("Return"));
  }

  // At the menu: C, both answers, the answers shown back, Y, then I.
  void ConfigureAndInstall(std::string_view host_dir, std::string_view module_dir);

  std::unique_ptr<DosBoxSession> session_;
  const GlyphAtlas* atlas_ = nullptr;
};

ExpectedScreen Menu(int background = kBlack, std::string_view line_below = "") {
  return MenuScreen(background, AsColour, line_below);
}

// The menu with a line of the installation's yellow on row 16 under it.
ExpectedScreen MenuAndMessage(int column, std::string_view message) {
  ExpectedScreen screen = Menu();
  screen.texts.push_back({16, column, kYellow, std::string(message)});
  screen.cursor_row = 17;
  return screen;
}

ExpectedScreen RemovalScreen(int (*shown)(int colour) = AsColour) {
  ExpectedScreen screen;
  for (const testing_support::ScreenLine& line : testing_support::kRemovalScreen) {
    screen.texts.push_back({line.row, line.column, shown(line.colour.pc), std::string(line.text)});
  }
  screen.cursor_row = testing_support::kRemovalCursorRow;
  return screen;
}

// The questions with what has been typed so far: the game's directory on row 9 and, once it is
// entered, the module's on row 11; the cursor behind the last one typed.
ExpectedScreen Questions(std::string_view host_typed,
                         std::optional<std::string_view> module_typed) {
  ExpectedScreen screen;
  screen.texts = {{8, 1, kYellow, std::string(kHostPrompt)},
                  {9, 1, kYellow, std::string(host_typed)}};
  screen.cursor_column = static_cast<int>(host_typed.size()) + 1;
  screen.cursor_row = 9;
  if (module_typed) {
    screen.texts.push_back({10, 1, kYellow, std::string(kModulePrompt)});
    screen.texts.push_back({11, 1, kYellow, std::string(*module_typed)});
    screen.cursor_column = static_cast<int>(module_typed->size()) + 1;
    screen.cursor_row = 11;
  }
  return screen;
}

ExpectedScreen AnswersShown(std::string_view host_dir, std::string_view module_dir) {
  ExpectedScreen screen;
  screen.texts = {
      {8, 1, kYellow, "You picked " + std::string(host_dir) + " for the VURN directory!"},
      {10, 1, kYellow, "You picked " + std::string(module_dir) + " for The Quimbrel's directory!"},
      {12, 1, kYellow, std::string(testing_support::kConfirmQuestion)},
  };
  screen.cursor_row = 13;
  return screen;
}

void DosTest::ConfigureAndInstall(std::string_view host_dir, std::string_view module_dir) {
  ASSERT_NO_FATAL_FAILURE(PressKeys({"c"}));
  ASSERT_NO_FATAL_FAILURE(TypeLine(host_dir));
  ASSERT_NO_FATAL_FAILURE(TypeLine(module_dir));
  ASSERT_EQ(Await(AnswersShown(host_dir, module_dir)), "");
  ASSERT_NO_FATAL_FAILURE(PressKeys({"y", "i"}));
}

template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& param_info) {
  return param_info.param.name;
}

// The menu's choices that touch no file, each left as a user leaves it; Ctrl-C is an ordinary
// key, no choice at the menu; a key typed during the refusal's pause waits in the BIOS's buffer
// for the menu; Q ends with 0 and leaves the menu on the screen.
TEST_F(DosTest, MenuRemovalScreenAndRefusalThenQuit) {
  ASSERT_NO_FATAL_FAILURE(StartColourRun({std::string(kInstall)}));
  ASSERT_EQ(Await(Menu(), kStart), "");
  ASSERT_NO_FATAL_FAILURE(PressKeys({"ctrl+c", "u"}));
  EXPECT_EQ(Await(RemovalScreen()), "") << "after Ctrl-C and U";
  EXPECT_EQ(session_->WaitForExit(std::chrono::milliseconds(0)), std::nullopt) << "ended";
  ASSERT_NO_FATAL_FAILURE(PressKeys({"x"}));
  EXPECT_EQ(Await(RemovalScreen()), "") << "after x";
  ASSERT_NO_FATAL_FAILURE(PressKeys({"y"}));
  EXPECT_EQ(Await(Menu()), "") << "after Y";
  ASSERT_NO_FATAL_FAILURE(PressKeys({"i"}));
  EXPECT_EQ(Await(MenuAndMessage(testing_support::kRefusalColumn, testing_support::kRefusal)), "");
  ASSERT_NO_FATAL_FAILURE(PressKeys({"u"}));
  EXPECT_EQ(Await(RemovalScreen(), kPause), "") << "U typed during the refusal's pause";
  ASSERT_NO_FATAL_FAILURE(PressKeys({"y"}));
  EXPECT_EQ(Await(Menu()), "") << "after Y";
  ASSERT_NO_FATAL_FAILURE(PressKeys({"q"}));
  EXPECT_EQ(session_->WaitForExit(kKey), 0);
  ExpectPutBack();
  EXPECT_EQ(Await(Menu()), "") << "after Q";
  ExpectVideoMemory(Menu(), kLightMagenta);
}

// The main event with the line editor's keys: a typo erased, the last line recalled whole and
// cut back, a pass answered N and asked again, recalled one character at a time; the entry then
// replaces the list's end-of-file mark and what stood behind it.
TEST_F(DosTest, ConfiguresWithEditingAndRecallThenInstallsIntoGame) {
  ASSERT_NO_FATAL_FAILURE(Prepare(kColourMachine, {std::string(kInstall)}));
  MakeGame("GAME", std::string(kOldList) + "\x1A" + "left behind the mark");
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_EQ(Await(Menu(), kStart), "");
  ASSERT_NO_FATAL_FAILURE(PressKeys({"c"}));
  ASSERT_EQ(Await(Questions("", std::nullopt)), "");
  ASSERT_TRUE(session_->Type("C:\\GAMX"));
  ASSERT_NO_FATAL_FAILURE(PressKeys({"BackSpace"}));
  ASSERT_TRUE(session_->Type("E"));
  EXPECT_EQ(Await(Questions("C:\\GAME", std::nullopt)), "") << "after the typo erased";
  ASSERT_NO_FATAL_FAILURE(PressKeys({"Return", "ctrl+f"}));
  EXPECT_EQ(Await(Questions("C:\\GAME", "C:\\GAME")), "") << "after Ctrl-F";
  ASSERT_NO_FATAL_FAILURE(PressKeys({"BackSpace", "BackSpace", "BackSpace", "BackSpace"}));
  ASSERT_TRUE(session_->Type("ADDON"));
  EXPECT_EQ(Await(Questions("C:\\GAME", "C:\\ADDON")), "");
  ASSERT_NO_FATAL_FAILURE(PressKeys({"Return"}));
  EXPECT_EQ(Await(AnswersShown("C:\\GAME", "C:\\ADDON")), "");

  ASSERT_NO_FATAL_FAILURE(PressKeys({"n"}));
  ASSERT_EQ(Await(Questions("", std::nullopt)), "") << "after N";
  ASSERT_NO_FATAL_FAILURE(PressKeys({"ctrl+f"}));
  EXPECT_EQ(Await(Questions("C:\\ADDON", std::nullopt)), "") << "the last line read, recalled";
  ASSERT_NO_FATAL_FAILURE(PressKeys({"Escape"}));
  EXPECT_EQ(Await(Questions("", std::nullopt)), "") << "after Esc";
  ASSERT_NO_FATAL_FAILURE(TypeLine("C:\\GAME"));
  ASSERT_NO_FATAL_FAILURE(PressKeys({"ctrl+d", "ctrl+d", "ctrl+d"}));
  EXPECT_EQ(Await(Questions("C:\\GAME", "C:\\")), "") << "after Ctrl-D three times";
  ASSERT_NO_FATAL_FAILURE(TypeLine("ADDON"));
  EXPECT_EQ(Await(AnswersShown("C:\\GAME", "C:\\ADDON")), "");
  ASSERT_NO_FATAL_FAILURE(PressKeys({"y"}));
  ASSERT_EQ(Await(Menu()), "") << "after Y";

  ASSERT_NO_FATAL_FAILURE(PressKeys({"i"}));
  EXPECT_EQ(Await(MenuAndMessage(testing_support::kInstalledColumn, testing_support::kInstalled)),
            "");
  EXPECT_EQ(Await(Menu(), kPause), "") << "after INSTALLED";
  ASSERT_NO_FATAL_FAILURE(PressKeys({"q"}));
  EXPECT_EQ(session_->WaitForExit(kKey), 0);
  ExpectPutBack();
  ExpectVideoMemory(Menu(), kYellow);
  EXPECT_EQ(ReadBytes(OnDriveC("GAME") / kListName),
            std::string(kOldList) + ExpectedEntry("C:\\ADDON", "C:\\GAME"));
}

// A list whose last line has no line end gets one before the entry. The game's directory typed
// in lower case, drive letter included, finds the same directory, and goes into the entry as
// typed.
TEST_F(DosTest, ListWithoutAFinalLineEndGetsOneBeforeTheEntry) {
  ASSERT_NO_FATAL_FAILURE(Prepare(kColourMachine, {std::string(kInstall)}));
  const std::string unended = "C:\\OLD\\OLD.EXE * C:\\VURN\r\n`5O`#l`5d";
  MakeGame("GAME", unended);
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_EQ(Await(Menu(), kStart), "");
  ASSERT_NO_FATAL_FAILURE(ConfigureAndInstall("c:\\game", "C:\\ADDON"));
  EXPECT_EQ(Await(MenuAndMessage(testing_support::kInstalledColumn, testing_support::kInstalled)),
            "");
  EXPECT_EQ(Await(Menu(), kPause), "") << "after INSTALLED";
  ASSERT_NO_FATAL_FAILURE(PressKeys({"q"}));
  EXPECT_EQ(session_->WaitForExit(kKey), 0);
  ExpectPutBack();
  EXPECT_EQ(ReadBytes(OnDriveC("GAME") / kListName),
            unended + "\r\n" + ExpectedEntry("C:\\ADDON", "c:\\game"));
}

// Ctrl-Break (Ctrl with Pause, made a break by the resident program loaded first) while a key is
// awaited: the caret and C at the cursor, a line end, and 255. Ctrl-C before it is an ordinary key
// that types nothing.
struct BreakCase {
  const char* name;
  bool at_prompt;
};

class DosBreakTest : public DosTest, public testing::WithParamInterface<BreakCase> {};

TEST_P(DosBreakTest, CtrlBreakShowsTheCaretAndCAndEndsWith255) {
  ASSERT_NO_FATAL_FAILURE(StartColourRun({std::string(kBreakKey), std::string(kInstall)}));
  ASSERT_EQ(Await(Menu(), kStart), "");
  ExpectedScreen after_break = Menu(kBlack, "^C");
  if (GetParam().at_prompt) {
    ASSERT_NO_FATAL_FAILURE(PressKeys({"c"}));
    ASSERT_EQ(Await(Questions("", std::nullopt)), "");
    ASSERT_TRUE(session_->Type("a"));
    ASSERT_NO_FATAL_FAILURE(PressKeys({"ctrl+c"}));
    ASSERT_TRUE(session_->Type("b"));
    EXPECT_EQ(Await(Questions("ab", std::nullopt)), "") << "Ctrl-C typed something";
    after_break = Questions("ab^C", std::nullopt);
    after_break.cursor_column = 1;
    after_break.cursor_row = 10;
  } else {
    ASSERT_NO_FATAL_FAILURE(PressKeys({"ctrl+c"}));
  }
  ASSERT_NO_FATAL_FAILURE(PressKeys({"ctrl+Pause"}));
  EXPECT_EQ(session_->WaitForExit(kKey), 255);
  ExpectPutBack();
  EXPECT_EQ(Await(after_break), "");
  ExpectVideoMemory(after_break, kGreen);  // the menu's own green: Ctrl-C drew it, or the prompts
}

INSTANTIATE_TEST_SUITE_P(Waits, DosBreakTest,
                         testing::Values(BreakCase{"AtTheMenu", false},
                                         BreakCase{"AtAPrompt", true}),
                         CaseName<BreakCase>);

// Ctrl-Break during the pause after "INSTALLED": the pause runs to its end and the entry is
// whole; the break takes effect after the next line of output, the menu's title.
TEST_F(DosTest, CtrlBreakDuringThePauseEndsAfterTheNextLine) {
  ASSERT_NO_FATAL_FAILURE(Prepare(kColourMachine, {std::string(kBreakKey), std::string(kInstall)}));
  MakeGame("GAME", kOldList);
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_EQ(Await(Menu(), kStart), "");
  ASSERT_NO_FATAL_FAILURE(ConfigureAndInstall("C:\\GAME", "C:\\ADDON"));
  ASSERT_EQ(Await(MenuAndMessage(testing_support::kInstalledColumn, testing_support::kInstalled)),
            "");
  ASSERT_NO_FATAL_FAILURE(PressKeys({"ctrl+Pause"}));
  EXPECT_EQ(session_->WaitForExit(kPause), 255);
  ExpectPutBack();
  ExpectedScreen title_and_break;
  title_and_break.texts = {{8, 23, 5, "The Quimbrel Manipulation Menu"}, {9, 1, 5, "^C"}};
  title_and_break.cursor_row = 10;
  EXPECT_EQ(Await(title_and_break), "");
  ExpectVideoMemory(title_and_break, kYellow);
  EXPECT_EQ(ReadBytes(OnDriveC("GAME") / kListName),
            std::string(kOldList) + ExpectedEntry("C:\\ADDON", "C:\\GAME"));
}

// A game directory that cannot be used: the report line goes to the file that standard output
// was redirected to, and the line in words to the one that ERRFILE.COM gives handle 2, the screen
// keeps the menu with nothing under it, ERRORLEVEL is the error's number, and the game's directory
// is as it was.
struct FailureCase {
  const char* name;
  const char* host_dir;
  bool directory_exists;  // as C:\GAME
  const char* list;       // the list there; none when null
  int error;
  const char* words;  // what the line on standard error says of the failure
};

// Ordinary text behind a mark further back than the last 128 bytes: the game would stop reading
// at the mark, so an entry behind it would never be seen.
const char* const kMarkBeforeTheEnd =
    "C:\\OLD\\OLD.EXE * C:\\VURN\r\n`5O`#l`5d\r\n\x1A"
    "C:\\NEW\\NEW.EXE * C:\\VURN\r\n`5N`#e`5w\r\n"
    "C:\\NEWER\\NEWER.EXE * C:\\VURN\r\n`5N`#e`5w`#e`5r\r\n"
    "C:\\NEWEST\\NEWEST.EXE * C:\\VURN\r\n`5N`#e`5w`#e`5s`#t\r\n"
    "C:\\LAST\\LAST.EXE * C:\\VURN\r\n`5L`#a`5s`#t\r\n";

class DosFailureTest : public DosTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(DosFailureTest, ReportsTheErrorOnStandardOutputAndEndsWithIt) {
  const FailureCase& failure = GetParam();
  ASSERT_NO_FATAL_FAILURE(Prepare(kColourMachine, {"C:\\ERRFILE.COM >C:\\OUT.TXT"}));
  if (failure.directory_exists) fs::create_directories(OnDriveC("GAME"));
  if (failure.list != nullptr) MakeGame("GAME", failure.list);
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_EQ(Await(Menu(), kStart), "");
  ASSERT_NO_FATAL_FAILURE(ConfigureAndInstall(failure.host_dir, "C:\\ADDON"));
  EXPECT_EQ(session_->WaitForExit(kKey), failure.error);
  ExpectPutBack();
  ExpectReportLine(failure.error);
  const std::string words = ReadBytes(OnDriveC("ERR.TXT"));
  EXPECT_EQ(words.rfind("INSTALL: ", 0), 0U) << words;
  EXPECT_EQ(words.find("\r\n"), words.size() - 2) << "one line: " << words;
  EXPECT_NE(words.find(failure.words), std::string::npos) << words;
  EXPECT_EQ(Await(Menu()), "");
  ExpectVideoMemory(Menu(), kYellow);
  if (failure.directory_exists) {
    EXPECT_EQ(fs::exists(OnDriveC("GAME") / kListName), failure.list != nullptr);
  }
  if (failure.list != nullptr) {
    EXPECT_EQ(ReadBytes(OnDriveC("GAME") / kListName), failure.list) << "the list was changed";
  }
}

INSTANTIATE_TEST_SUITE_P(Errors, DosFailureTest,
                         testing::Values(FailureCase{"NoListIs2", "C:\\GAME", true, nullptr, 2,
                                                     "there is no 3RDPARTY.DAT in C:\\GAME;"},
                                         FailureCase{"NoDirectoryIs3", "C:\\GAME", false, nullptr,
                                                     3, "there is no directory C:\\GAME;"},
                                         FailureCase{"NoDriveIs15", "Q:\\GAME", false, nullptr, 15,
                                                     "there is no drive Q:;"},
                                         FailureCase{"DigitForADriveIs15", "1:\\GAME", false,
                                                     nullptr, 15, "there is no drive 1:;"},
                                         FailureCase{"MarkBeforeTheEndIs13", "C:\\GAME", true,
                                                     kMarkBeforeTheEnd, 13,
                                                     "in the middle of 3RDPARTY.DAT in C:\\GAME,"}),
                         CaseName<FailureCase>);

// A call that meets a failing device on the game's drive, as a real DOS makes it fail
// (DEVFAIL.COM, loaded first): DOS asks its question about the device with the device's code,
// and after the installer's "fail" the call gives 83, as MS-DOS does, or its own error, as FreeDOS
// does. Either way the error is 150 plus the code and the list is untouched. The run starts on
// another drive, D:\START, which is current again at the end; a drive that failed but for a
// write-protect is not asked about again, so its directory stays where the install left it.
struct DeviceCase {
  const char* name;
  const char* failure;  // DEVFAIL.COM's command line: the function, the code, DOS's answer
  int error;
  bool game_directory_left;  // C:\GAME stays drive C:'s current directory
};

class DosDeviceTest : public DosTest, public testing::WithParamInterface<DeviceCase> {};

TEST_P(DosDeviceTest, DeviceErrorIs150PlusItsCodeWhateverDosAnswers) {
  const DeviceCase& device = GetParam();
  ASSERT_NO_FATAL_FAILURE(
      Prepare(kColourMachine, {std::string(kDeviceFailure) + " " + device.failure,
                               "D:", "CD \\START", std::string(kInstall) + " >C:\\OUT.TXT"}));
  fs::create_directories(session_->DriveD() / "START");
  MakeGame("GAME", kOldList);
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_EQ(Await(Menu(), kStart), "");
  ASSERT_NO_FATAL_FAILURE(ConfigureAndInstall("C:\\GAME", "C:\\ADDON"));
  EXPECT_EQ(session_->WaitForExit(kKey), device.error);
  std::string expected_state = StateBefore();
  EXPECT_NE(expected_state.find("drive D\r\n"), std::string::npos) << expected_state;
  EXPECT_NE(expected_state.find("D:\\START\r\n"), std::string::npos) << expected_state;
  if (device.game_directory_left) {
    const std::size_t root = expected_state.find("C:\\\r\n");
    ASSERT_NE(root, std::string::npos) << expected_state;
    expected_state.replace(root, 5, "C:\\GAME\r\n");
  }
  ExpectPutBack(expected_state);
  ExpectReportLine(device.error);
  EXPECT_EQ(ReadBytes(OnDriveC("GAME") / kListName), kOldList) << "the list was changed";
}

INSTANTIATE_TEST_SUITE_P(
    Devices, DosDeviceTest,
    testing::Values(DeviceCase{"WriteProtectedAtTheWriteAsMsDosFails", "40 00 53", 150, false},
                    DeviceCase{"WriteProtectedAtTheWriteAsFreeDosFails", "40 00 06", 150, false},
                    DeviceCase{"NotReadyAtTheDirectoryAsFreeDosFails", "3B 02 03", 152, false},
                    DeviceCase{"GeneralFailureAtTheOpenAsMsDosFails", "3D 0C 53", 162, true}),
    CaseName<DeviceCase>);

// Started on another drive than the game's, in a directory of its own: after the install and Q,
// that drive is current again, in that directory, and the game's drive is back at its root.
TEST_F(DosTest, InstallFromAnotherDriveGivesBackBothDrives) {
  ASSERT_NO_FATAL_FAILURE(Prepare(kColourMachine, {"D:", "CD \\START", std::string(kInstall)}));
  fs::create_directories(session_->DriveD() / "START");
  MakeGame("GAME", kOldList);
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_EQ(Await(Menu(), kStart), "");
  ASSERT_NO_FATAL_FAILURE(ConfigureAndInstall("C:\\GAME", "C:\\ADDON"));
  EXPECT_EQ(Await(MenuAndMessage(33, "INSTALLED")), "");
  ASSERT_NO_FATAL_FAILURE(PressKeys({"q"}));
  EXPECT_EQ(session_->WaitForExit(kPause), 0);
  EXPECT_NE(StateBefore().find("drive D\r\n"), std::string::npos) << StateBefore();
  ExpectPutBack();
  EXPECT_EQ(ReadBytes(OnDriveC("GAME") / kListName),
            std::string(kOldList) + ExpectedEntry("C:\\ADDON", "C:\\GAME"));
}

// A DOS older than 3.3, the first with the commit of a file's writes, is refused before anything
// else with a line that says so and exit code 1, as an older processor is; 3.30 itself is taken.
// DOSBox reports the version it is told to (VER SET).
TEST_F(DosTest, DosOlderThan33IsRefused) {
  ASSERT_NO_FATAL_FAILURE(
      StartColourRun({"VER SET 3 20", std::string(kInstall) + " >C:\\OUT.TXT"}));
  EXPECT_EQ(session_->WaitForExit(kStart), 1);
  ExpectPutBack();
  EXPECT_EQ(ReadBytes(OnDriveC("OUT.TXT")), "This installer needs DOS 3.3 or later.\r\n");
}

TEST_F(DosTest, Dos33IsTaken) {
  ASSERT_NO_FATAL_FAILURE(StartColourRun({"VER SET 3 30", std::string(kInstall)}));
  ASSERT_EQ(Await(Menu(), kStart), "");
  ASSERT_NO_FATAL_FAILURE(PressKeys({"q"}));
  EXPECT_EQ(session_->WaitForExit(kKey), 0);
  ExpectPutBack();
}

// What the screen was in when the installer started: a graphics mode is switched to 80x25 colour
// text, light grey on black; a text screen painted light grey on blue gives the menu's clear
// its blue.
struct StartCase {
  const char* name;
  const char* before;
  int background;
};

class DosStartTest : public DosTest, public testing::WithParamInterface<StartCase> {};

TEST_P(DosStartTest, MenuClearsTheScreenInTheStartBackground) {
  ASSERT_NO_FATAL_FAILURE(StartColourRun({GetParam().before, std::string(kInstall)}));
  EXPECT_EQ(Await(Menu(GetParam().background), kStart), "");
  ASSERT_NO_FATAL_FAILURE(PressKeys({"q"}));
  EXPECT_EQ(session_->WaitForExit(kKey), 0);
  ExpectPutBack();
  ExpectVideoMemory(Menu(GetParam().background), kLightGrey);
}

INSTANTIATE_TEST_SUITE_P(Screens, DosStartTest,
                         testing::Values(StartCase{"GraphicsMode13h", "C:\\GRAPHICS.COM", kBlack},
                                         StartCase{"GraphicsMode12h", "C:\\GRAPHICS.COM 12",
                                                   kBlack},
                                         StartCase{"PaintedBlue", "C:\\BLUE.COM", kBlue}),
                         CaseName<StartCase>);

// Monochrome text at B000, 8x14 cells: the menu and the removal screen in normal and intense
// text. Keys without a character come as 0 and their scan code, the gray keys' E0 marker
// included: Shift+F2 is U, Shift+F6 is Y, the gray PgDn is Q.
TEST_F(DosTest, MonochromeTextAndKeysWithoutACharacter) {
  ASSERT_NO_FATAL_FAILURE(Prepare(kMonochromeMachine, {std::string(kInstall)}));
  ASSERT_NO_FATAL_FAILURE(Launch());
  EXPECT_EQ(Await(MenuScreen(kBlack, AsMonochrome, ""), kStart), "");
  ASSERT_NO_FATAL_FAILURE(PressKeys({"shift+F2"}));
  EXPECT_EQ(Await(RemovalScreen(AsMonochrome)), "") << "after Shift+F2";
  ASSERT_NO_FATAL_FAILURE(PressKeys({"shift+F6"}));
  EXPECT_EQ(Await(MenuScreen(kBlack, AsMonochrome, "")), "") << "after Shift+F6";
  ASSERT_NO_FATAL_FAILURE(PressKeys({"Next"}));
  EXPECT_EQ(session_->WaitForExit(kKey), 0) << "after the gray PgDn";
  ExpectPutBack();
  ExpectVideoMemory(MenuScreen(kBlack, AsColour, ""), kGreen);  // the PgDn's 0 drew the menu
}

// A tmpfs of 64 KiB mounted for the test (which takes root), holding GAME\3RDPARTY.DAT with
// `list`, and every other page of it taken by a file that fills it; unmounted when the test
// ends, lazily, as DOSBox may still hold a file of it open.
class FullHostDisk {
 public:
  explicit FullHostDisk(std::string_view list) {
    std::string name = (fs::temp_directory_path() / "quimbrel-full-disk-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) {
      failure_ = std::string("no directory to mount on: ") + std::strerror(errno);
      return;
    }
    root_ = name;
    if (mount("quimbrel-test", root_.c_str(), "tmpfs", 0, "size=64k") != 0) {
      failure_ = std::string("mount -t tmpfs: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
    fs::create_directories(root_ / "GAME");
    WriteBytes(root_ / "GAME" / kListName, list);
    Fill();
  }
  ~FullHostDisk() {
    if (mounted_) umount2(root_.c_str(), MNT_DETACH);
    std::error_code ignored;
    if (!root_.empty()) fs::remove(root_, ignored);
  }
  FullHostDisk(const FullHostDisk&) = delete;
  FullHostDisk& operator=(const FullHostDisk&) = delete;

  const fs::path& Root() const { return root_; }
  const std::string& Failure() const { return failure_; }

 private:
  void Fill() {
    const int file = open((root_ / "FILLER").c_str(), O_WRONLY | O_CREAT, 0644);
    if (file < 0) {
      failure_ = std::string("no file to fill the disk with: ") + std::strerror(errno);
      return;
    }
    const std::string block(4096, 'f');
    while (write(file, block.data(), block.size()) > 0) {
    }
    close(file);
  }

  fs::path root_;
  bool mounted_ = false;
  std::string failure_;
};

// The game on a host directory whose disk is full, as drive D:. DOSBox takes the entry's writes
// and commits and loses the bytes when it hands them on to the host: read back, they are not the
// entry, so the install ends with 101 rather than INSTALLED, and the list is as it was.
TEST_F(DosTest, EntryThatTheHostDiskLostIs101WithTheListAsItWas) {
  if (geteuid() != 0) GTEST_SKIP() << "full host disk test skipped: mounting a tmpfs takes root";
  const std::string list = std::string(4088, 'L') + "\r\n";
  const FullHostDisk disk(list);
  if (!disk.Failure().empty()) GTEST_SKIP() << "full host disk test skipped: " << disk.Failure();
  ASSERT_NO_FATAL_FAILURE(Prepare(kColourMachine, {"C:\\ERRFILE.COM >C:\\OUT.TXT"}, disk.Root()));
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_EQ(Await(Menu(), kStart), "");
  ASSERT_NO_FATAL_FAILURE(ConfigureAndInstall("D:\\GAME", "D:\\ADDON"));
  EXPECT_EQ(session_->WaitForExit(kKey), 101);
  ExpectPutBack();
  EXPECT_EQ(ReadBytes(OnDriveC("OUT.TXT")), "Runtime error 101 at 0000:0035.\r\n");
  const std::string words = ReadBytes(OnDriveC("ERR.TXT"));
  EXPECT_NE(words.find("INSTALL: the entry written to 3RDPARTY.DAT in D:\\GAME did not read back"),
            std::string::npos)
      << words;
  EXPECT_EQ(Await(Menu()), "") << "INSTALLED shown, or something else under the menu";
  EXPECT_EQ(ReadBytes(disk.Root() / "GAME" / kListName), list);
}

// What DOSBox answers to a lock (INT 21h AH=5Ch) and a commit (AH=68h) on an open file, which the
// installer's locking and flushing meet there: the lock fails with error 1 (no such function, as
// DOS without SHARE answers), the commit succeeds.
TEST_F(DosTest, DosBoxAnswersLockAndCommit) {
  ASSERT_NO_FATAL_FAILURE(StartColourRun({"C:\\PROBE.COM >C:\\PROBE.TXT"}));
  EXPECT_EQ(session_->WaitForExit(kStart), 0);
  EXPECT_EQ(ReadBytes(OnDriveC("PROBE.TXT")), "5C 0001 1\r\n68 6800 0\r\n");
}

}  // namespace
}  // namespace testing_support

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  auto* environment = new testing_support::DosEnvironment;
  testing_support::DosEnvironment::Register(environment);
  testing::AddGlobalTestEnvironment(environment);
  return RUN_ALL_TESTS();
}
