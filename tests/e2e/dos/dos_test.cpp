// The DOS build's INSTALL.EXE in DOSBox, as a DOS operator runs it: on a private X display, keys
// sent to DOSBox's window as X key events, and the screen read back from DOSBox's own captures,
// every cell's character and colours against a glyph atlas captured first, and the cursor found
// where two captures differ. The exit code comes from a batch file that reads ERRORLEVEL.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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
constexpr std::string_view kVectorsBefore = "C:\\VECTORS.COM >C:\\VECTORS1.TXT";
constexpr std::string_view kVectorsAfter = "C:\\VECTORS.COM >C:\\VECTORS2.TXT";
constexpr std::size_t kVectors = 256;
constexpr std::size_t kGraphicsFontVector = 0x43;
constexpr int kBlack = testing_support::kBlack.pc;
constexpr int kBlue = testing_support::kBlue.pc;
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
  // The commands on `machine`, the last of them the one under test, with the interrupt vectors
  // recorded before it and after it.
  void Prepare(std::string_view machine, std::vector<std::string> commands) {
    ASSERT_TRUE(fs::exists(QUIMBREL_DOS_EXE))
        << QUIMBREL_DOS_EXE << " is missing: cmake --workflow --preset dos builds it";
    std::string failure;
    atlas_ = DosEnvironment::Atlas(std::string(machine), failure);
    ASSERT_NE(atlas_, nullptr) << failure;
    commands.insert(commands.end() - 1, std::string(kVectorsBefore));
    session_ = std::make_unique<DosBoxSession>(
        DosBoxSetup{std::string(machine), std::move(commands), {std::string(kVectorsAfter)}});
    ASSERT_FALSE(session_->DriveC().empty()) << "no temporary directory for drive C:";
  }

  void Launch() { ASSERT_TRUE(session_->Start(DosEnvironment::Display())) << session_->Failure(); }

  // The commands in colour text, with nothing put on drive C: first.
  void StartColourRun(std::vector<std::string> commands) {
    ASSERT_NO_FATAL_FAILURE(Prepare(kColourMachine, std::move(commands)));
    ASSERT_NO_FATAL_FAILURE(Launch());
  }

  // Every interrupt vector as it was before the command under test, once the run has ended; only
  // the BIOS's pointer to its graphics font (INT 43h) is renewed by any switch of the mode.
  void ExpectVectorsPutBack() const {
    const std::vector<std::string> before = Lines(ReadBytes(OnDriveC("VECTORS1.TXT")));
    const std::vector<std::string> after = Lines(ReadBytes(OnDriveC("VECTORS2.TXT")));
    ASSERT_EQ(before.size(), kVectors);
    ASSERT_EQ(after.size(), kVectors);
    for (std::size_t vector = 0; vector < kVectors; ++vector) {
      if (vector == kGraphicsFontVector) continue;
      EXPECT_EQ(after[vector], before[vector]) << "INT " << std::hex << vector << "h";
    }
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

constexpr std::string_view kOldList = "C:\\OLD\\OLD.EXE * C:\\VURN\r\n`5O`#l`5d\r\n";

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
  ExpectVectorsPutBack();
  EXPECT_EQ(Await(Menu()), "") << "after Q";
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
  ExpectVectorsPutBack();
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
  ExpectVectorsPutBack();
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
  ExpectVectorsPutBack();
  EXPECT_EQ(Await(after_break), "");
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
  ExpectVectorsPutBack();
  ExpectedScreen title_and_break;
  title_and_break.texts = {{8, 23, 5, "The Quimbrel Manipulation Menu"}, {9, 1, 5, "^C"}};
  title_and_break.cursor_row = 10;
  EXPECT_EQ(Await(title_and_break), "");
  EXPECT_EQ(ReadBytes(OnDriveC("GAME") / kListName),
            std::string(kOldList) + ExpectedEntry("C:\\ADDON", "C:\\GAME"));
}

// A game directory that cannot be used: the report line goes to the file that standard output
// was redirected to, the screen keeps the menu with nothing under it, ERRORLEVEL is the error's
// number, and the game's directory is as it was.
struct FailureCase {
  const char* name;
  const char* host_dir;
  bool directory_exists;  // as C:\GAME
  const char* list;       // the list there; none when null
  int error;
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
  ASSERT_NO_FATAL_FAILURE(Prepare(kColourMachine, {std::string(kInstall) + " >C:\\OUT.TXT"}));
  if (failure.directory_exists) fs::create_directories(OnDriveC("GAME"));
  if (failure.list != nullptr) MakeGame("GAME", failure.list);
  ASSERT_NO_FATAL_FAILURE(Launch());
  ASSERT_EQ(Await(Menu(), kStart), "");
  ASSERT_NO_FATAL_FAILURE(ConfigureAndInstall(failure.host_dir, "C:\\ADDON"));
  EXPECT_EQ(session_->WaitForExit(kKey), failure.error);
  ExpectVectorsPutBack();
  char number[4];
  std::snprintf(number, sizeof number, "%03d", failure.error);
  const std::string report = ReadBytes(OnDriveC("OUT.TXT"));
  EXPECT_TRUE(std::regex_match(
      report, std::regex(std::string("Runtime error ") + number + " at 0000:[0-9A-F]{4}\\.\r\n")))
      << report;
  EXPECT_EQ(Await(Menu()), "");
  if (failure.directory_exists) {
    EXPECT_EQ(fs::exists(OnDriveC("GAME") / kListName), failure.list != nullptr);
  }
  if (failure.list != nullptr) {
    EXPECT_EQ(ReadBytes(OnDriveC("GAME") / kListName), failure.list) << "the list was changed";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, DosFailureTest,
    testing::Values(FailureCase{"NoListIs2", "C:\\GAME", true, nullptr, 2},
                    FailureCase{"NoDirectoryIs3", "C:\\GAME", false, nullptr, 3},
                    FailureCase{"NoDriveIs15", "Q:\\GAME", false, nullptr, 15},
                    FailureCase{"DigitForADriveIs15", "1:\\GAME", false, nullptr, 15},
                    FailureCase{"MarkBeforeTheEndIs13", "C:\\GAME", true, kMarkBeforeTheEnd, 13}),
    CaseName<FailureCase>);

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
  ExpectVectorsPutBack();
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
  ExpectVectorsPutBack();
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
