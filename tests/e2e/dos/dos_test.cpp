// The DOS build's INSTALL.EXE in DOSBox, as a DOS operator runs it: on a private X display, keys
// sent to DOSBox's window as X key events, and the screen read back from DOSBox's own captures,
// every cell's character and colours against a glyph atlas captured first, and the cursor found
// where two captures differ. The exit code comes from a batch file that reads ERRORLEVEL.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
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
constexpr int kBlack = 0;
constexpr int kBlue = 1;
constexpr int kLightMagenta = 13;
constexpr int kYellow = 14;
constexpr int kLightGrey = 7;
constexpr int kWhite = 15;
constexpr int kIntensity = 8;

constexpr std::string_view kHostPrompt =
    "Enter the directory that your VURN game resides in (don't include the '\\')";
constexpr std::string_view kModulePrompt =
    "Enter the directory that The Quimbrel resides in (don't include the '\\')";

int AsColour(int colour) { return colour; }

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
    if (!LearnAtlas(std::string(kColourMachine), failure)) {
      GTEST_SKIP() << "dosbox test skipped: " << failure;
    }
  }

  void TearDown() override { display_.reset(); }

  static const std::string& Display() { return instance_->display_->Name(); }

  // The atlas of the machine, captured on its first use; null, with the reason, when it failed.
  static const GlyphAtlas* Atlas(const std::string& machine, std::string& failure) {
    return instance_->LearnAtlas(machine, failure);
  }

  static void Register(DosEnvironment* environment) { instance_ = environment; }

 private:
  const GlyphAtlas* LearnAtlas(const std::string& machine, std::string& failure) {
    if (const auto known = atlases_.find(machine); known != atlases_.end()) return &known->second;
    DosBoxSession session(DosBoxSetup{machine, {"C:\\ATLAS.COM"}});
    if (!session.Start(Display())) {
      failure = "DOSBox did not start: " + session.Failure();
      return nullptr;
    }
    const std::optional<CaptureImage> capture = session.Capture();
    if (!capture) {
      failure = "DOSBox made no capture on Ctrl+F5";
      return nullptr;
    }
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
  void Prepare(DosBoxSetup setup) {
    ASSERT_TRUE(fs::exists(QUIMBREL_DOS_EXE))
        << QUIMBREL_DOS_EXE << " is missing: cmake --workflow --preset dos builds it";
    std::string failure;
    atlas_ = DosEnvironment::Atlas(setup.machine, failure);
    ASSERT_NE(atlas_, nullptr) << failure;
    session_ = std::make_unique<DosBoxSession>(std::move(setup));
  }

  void Launch() { ASSERT_TRUE(session_->Start(DosEnvironment::Display())) << session_->Failure(); }

  void StartInstaller(std::vector<std::string> commands) {
    ASSERT_NO_FATAL_FAILURE(Prepare({std::string(kColourMachine), std::move(commands)}));
    ASSERT_NO_FATAL_FAILURE(Launch());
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

  std::unique_ptr<DosBoxSession> session_;
  const GlyphAtlas* atlas_ = nullptr;
};

ExpectedScreen Menu(int background = kBlack, std::string_view line_below = "") {
  return MenuScreen(background, AsColour, line_below);
}

TEST_F(DosTest, MenuShowsItsCellsInTheirColours) {
  ASSERT_NO_FATAL_FAILURE(StartInstaller({std::string(kInstall)}));
  EXPECT_EQ(Await(Menu(), kStart), "");
  ASSERT_TRUE(session_->Press("q"));
  EXPECT_EQ(session_->WaitForExit(kKey), 0);
}

// Monochrome text at B000, 8x14 cells: the menu in normal and intense text.
TEST_F(DosTest, MenuInMonochromeText) {
  ASSERT_NO_FATAL_FAILURE(Prepare({std::string(kMonochromeMachine), {std::string(kInstall)}}));
  ASSERT_NO_FATAL_FAILURE(Launch());
  EXPECT_EQ(Await(MenuScreen(kBlack, AsMonochrome, ""), kStart), "");
  ASSERT_TRUE(session_->Press("q"));
  EXPECT_EQ(session_->WaitForExit(kKey), 0);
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
