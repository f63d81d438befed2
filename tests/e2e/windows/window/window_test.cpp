// The Windows exe in a console window of wine's own, as a user starts it: on a private X display,
// keys sent as X key events to the window, and the window's cells, colours and cursor read back
// through the console's own calls after each key. A window delivers key records as a terminal
// does not: Ctrl-Break as the key Cancel, and the last character typed again on the release of
// Alt.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "e2e/windows/window/window_console.hpp"
#include "e2e/windows/window/window_wine.hpp"
#include "support/file_bytes.hpp"
#include "support/private_display.hpp"
#include "support/screen_texts.hpp"

namespace testing_support {
namespace {

namespace fs = std::filesystem;

constexpr auto kStart = std::chrono::seconds(30);  // wine's own start comes first
constexpr auto kKey = std::chrono::seconds(10);
constexpr std::uint8_t kStartAttribute = 0x17;  // light grey on blue, as `color 17` sets it
constexpr std::uint8_t kBlue = 0x10;
constexpr int kColumns = 80;
constexpr int kPromptRow = 9;
constexpr std::string_view kListName = "3RDPARTY.DAT";

std::u16string Padded(std::u16string_view text, std::size_t at = 0) {
  std::u16string row(kColumns, u' ');
  row.replace(at, text.size(), text);
  return row;
}

std::u16string Widen(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

bool ShowsMenu(const WindowScreen& screen) {
  for (const ScreenLine& line : kMenuScreen) {
    const std::u16string row = screen.RowText(line.row);
    if (row.substr(static_cast<std::size_t>(line.column - 1), line.text.size()) !=
        Widen(line.text)) {
      return false;
    }
  }
  return screen.RowText(kMenuCursorRow) == Padded(u"") && screen.cursor_column == 1 &&
         screen.cursor_row == kMenuCursorRow;
}

bool ShowsText(const WindowScreen& screen, std::u16string_view text) {
  for (int row = 1; row <= static_cast<int>(screen.rows.size()); ++row) {
    if (screen.RowText(row).find(text) != std::u16string::npos) return true;
  }
  return false;
}

bool ShowsRemovalScreen(const WindowScreen& screen) {
  return ShowsText(screen, Widen(kRemovalScreen.back().text));
}
bool ShowsPrompt(const WindowScreen& screen) { return ShowsText(screen, Widen(kHostPrompt)); }

// The private display and the wine server of the whole run, or why there are none.
class WindowEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    signal(SIGPIPE, SIG_IGN);
    display_ = std::make_unique<PrivateDisplay>(QUIMBREL_XVFB);
    if (access(QUIMBREL_XDOTOOL, X_OK) != 0) {
      GTEST_SKIP() << "window test skipped: xdotool is not there (package xdotool)";
    }
    if (!display_->Started()) {
      GTEST_SKIP() << "window test skipped: " << display_->Failure();
    }
    game_drive_ = fs::path(QUIMBREL_WINDOW_PREFIX).parent_path() / "window-drive-g";
    fs::create_directories(game_drive_);
    wine_ = std::make_unique<WindowWine>(QUIMBREL_WINDOW_PREFIX, game_drive_, display_->Name());
    ASSERT_TRUE(wine_->Started()) << wine_->Failure();
  }

  void TearDown() override {
    wine_.reset();
    display_.reset();
  }

  static const WindowWine& Wine() { return *instance_->wine_; }
  static const fs::path& GameDrive() { return instance_->game_drive_; }
  static void Register(WindowEnvironment* environment) { instance_ = environment; }

 private:
  static WindowEnvironment* instance_;
  std::unique_ptr<PrivateDisplay> display_;
  fs::path game_drive_;
  std::unique_ptr<WindowWine> wine_;
};

WindowEnvironment* WindowEnvironment::instance_ = nullptr;

// The exe in a window of its own over the blue start background, waiting at its menu.
class WindowTest : public testing::Test {
 protected:
  void SetUp() override { Start("C:\\"); }

  void Start(const std::string& directory) {
    window_ =
        std::make_unique<WindowConsole>(WindowEnvironment::Wine(), kStartAttribute, directory);
    ASSERT_TRUE(window_->Started()) << "the console reader did not start the exe";
    ASSERT_TRUE(window_->WaitFor(ShowsMenu, kStart)) << "no menu; row 8: " << Row(8);
  }

  std::string Row(int row) {
    const std::optional<WindowScreen> screen = window_->Screen();
    if (!screen) return "(unreadable)";
    const std::u16string text = screen->RowText(row);
    return {text.begin(), text.end()};
  }

  // `keys`, then U as the mark that the program took them as no choice at the menu: the removal
  // screen opens, and Y brings the menu back.
  void ExpectNoChoice(const std::string& keys) {
    ASSERT_TRUE(window_->Press(keys));
    ASSERT_TRUE(window_->Press("u"));
    EXPECT_TRUE(window_->WaitFor(ShowsRemovalScreen, kKey))
        << keys << " was a choice; row 8: " << Row(8);
    ASSERT_TRUE(window_->Press("y"));
    ASSERT_TRUE(window_->WaitFor(ShowsMenu, kKey)) << "after " << keys << "; row 8: " << Row(8);
  }

  void OpenPrompt() {
    ASSERT_TRUE(window_->Press("c"));
    ASSERT_TRUE(window_->WaitFor(ShowsPrompt, kKey)) << "row 8: " << Row(8);
  }

  void ExpectBreakAfter(std::u16string_view row_text, int row) {
    ASSERT_TRUE(window_->Press("ctrl+Break"));
    EXPECT_EQ(window_->WaitForExit(kKey), 255);
    const std::optional<WindowScreen> screen = window_->Screen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->RowText(row), Padded(row_text)) << "row " << row;
    EXPECT_EQ(screen->cursor_column, 1);
    EXPECT_EQ(screen->cursor_row, row + 1);
    EXPECT_EQ(window_->TextAttribute(), kStartAttribute) << "the pen for later output";
  }

  std::unique_ptr<WindowConsole> window_;
};

// The menu in its colours as the console's attributes, each on the blue background found under
// the cursor at start, the cleared screen in that background, the cursor at (1, 15).
TEST_F(WindowTest, MenuShowsItsCellsInTheirColoursOverTheStartBackground) {
  const std::optional<WindowScreen> screen = window_->Screen();
  ASSERT_TRUE(screen);
  for (const ScreenLine& line : kMenuScreen) {
    EXPECT_EQ(screen->RowText(line.row),
              Padded(Widen(line.text), static_cast<std::size_t>(line.column - 1)))
        << "row " << line.row;
    for (int column = line.column; column < line.column + static_cast<int>(line.text.size());
         ++column) {
      EXPECT_EQ(screen->Cell(column, line.row).attribute, kBlue | line.colour.pc)
          << "column " << column << " of row " << line.row;
    }
  }
  for (const auto& [column, row] : {std::pair{1, 1}, {80, 25}, {22, 8}, {1, 15}}) {
    EXPECT_EQ(screen->Cell(column, row).attribute & 0xF0, kBlue) << column << "," << row;
  }
  EXPECT_EQ(screen->rows.size(), 25U);
  EXPECT_EQ(screen->cursor_column, 1);
  EXPECT_EQ(screen->cursor_row, kMenuCursorRow);
}

// The window hands the letter over once more with the release of Alt: neither Alt+Q nor Alt+C
// is Q or C, and Ctrl-C is an ordinary key.
TEST_F(WindowTest, AltWithALetterAndCtrlCAreNoChoiceAtTheMenu) {
  ExpectNoChoice("alt+q");
  ExpectNoChoice("alt+c");
  ExpectNoChoice("alt+i");
  ExpectNoChoice("ctrl+c");
  EXPECT_EQ(window_->WaitForExit(std::chrono::milliseconds(0)), std::nullopt) << "still running";
}

// Nothing of Alt+1, Alt+Q or Ctrl-C is typed at a prompt: the x typed after them is the line.
TEST_F(WindowTest, AltWithADigitOrALetterAndCtrlCTypeNothingAtAPrompt) {
  OpenPrompt();
  for (const char* keys : {"alt+1", "alt+q", "alt+a", "ctrl+c"}) {
    ASSERT_TRUE(window_->Press(keys));
  }
  ASSERT_TRUE(window_->Type("x"));
  const auto typed = [](const WindowScreen& screen) {
    return screen.RowText(kPromptRow) != Padded(u"");
  };
  ASSERT_TRUE(window_->WaitFor(typed, kKey));
  const std::optional<WindowScreen> screen = window_->Screen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->RowText(kPromptRow), Padded(u"x"));
  EXPECT_EQ(screen->cursor_column, 2);
  EXPECT_EQ(screen->cursor_row, kPromptRow);
}

// The window gives Ctrl-Break as a key record and raises no control event for it.
TEST_F(WindowTest, CtrlBreakAtTheMenuShowsTheCaretAndCAndEndsWith255) {
  ExpectBreakAfter(u"^C", kMenuCursorRow);
}

TEST_F(WindowTest, CtrlBreakAtAPromptEndsWith255AfterTheEcho) {
  OpenPrompt();
  ASSERT_TRUE(window_->Type("ab"));
  ASSERT_TRUE(window_->WaitFor(
      [](const WindowScreen& screen) { return screen.RowText(kPromptRow) == Padded(u"ab"); },
      kKey));
  ExpectBreakAfter(u"ab^C", kPromptRow);
}

// Shift+F2 is 0 and 85 (U), PgUp 0 and 73 (I), PgDn 0 and 81 (Q).
TEST_F(WindowTest, ExtendedKeysActAsTheLettersOfTheirCodes) {
  ASSERT_TRUE(window_->Press("shift+F2"));
  ASSERT_TRUE(window_->WaitFor(ShowsRemovalScreen, kKey)) << "row 8: " << Row(8);
  ASSERT_TRUE(window_->Press("y"));
  ASSERT_TRUE(window_->WaitFor(ShowsMenu, kKey));
  ASSERT_TRUE(window_->Press("Prior"));
  EXPECT_TRUE(window_->WaitFor(
      [](const WindowScreen& screen) { return ShowsText(screen, Widen(kRefusal)); }, kKey));
  ASSERT_TRUE(window_->WaitFor(ShowsMenu, kKey));
  ASSERT_TRUE(window_->Press("Next"));
  EXPECT_EQ(window_->WaitForExit(kKey), 0);
}

// Characters beyond ASCII typed in the window, echoed as their glyphs and kept as their code
// page 437 bytes.
constexpr std::string_view kModuleDir = "C:\\ADD\u00E9\u00FC\u00E7\u00A3";
constexpr std::string_view kModuleDirBytes = "C:\\ADD\x82\x81\x87\x9C";
constexpr std::u16string_view kModuleDirShown = u"C:\\ADD\u00E9\u00FC\u00E7\u00A3";

// C, both answers typed in the window, Y, I: the entry in the game's list on drive G:, then Q.
TEST_F(WindowTest, InstallsTheEntryInAGameOnADriveAndQuits) {
  const std::string game_name = "quimbrel-window-" + std::to_string(getpid());
  const fs::path game = WindowEnvironment::GameDrive() / game_name;
  fs::create_directories(game);
  WriteBytes(game / kListName, testing_support::kOldList);
  const std::string game_dir = "G:\\" + game_name;

  OpenPrompt();
  ASSERT_TRUE(window_->Type(game_dir));
  ASSERT_TRUE(window_->Press("Return"));
  ASSERT_TRUE(window_->WaitFor(
      [](const WindowScreen& screen) { return ShowsText(screen, u"Quimbrel resides"); }, kKey));
  ASSERT_TRUE(window_->Type(std::string(kModuleDir)));
  ASSERT_TRUE(window_->WaitFor(
      [](const WindowScreen& screen) { return ShowsText(screen, kModuleDirShown); }, kKey))
      << "row 11: " << Row(11);
  ASSERT_TRUE(window_->Press("Return"));
  ASSERT_TRUE(window_->WaitFor(
      [&](const WindowScreen& screen) {
        return ShowsText(screen, u"You picked " + Widen(game_dir) + u" for the VURN directory!");
      },
      kKey));
  ASSERT_TRUE(window_->Press("y"));
  ASSERT_TRUE(window_->WaitFor(ShowsMenu, kKey));
  ASSERT_TRUE(window_->Press("i"));
  EXPECT_TRUE(window_->WaitFor(
      [](const WindowScreen& screen) { return screen.RowText(16).substr(32, 9) == u"INSTALLED"; },
      kKey));
  ASSERT_TRUE(window_->WaitFor(ShowsMenu, kKey));
  ASSERT_TRUE(window_->Press("q"));
  EXPECT_EQ(window_->WaitForExit(kKey), 0);
  EXPECT_EQ(window_->TextAttribute(), kStartAttribute) << "the pen for later output";
  EXPECT_EQ(ReadBytes(game / kListName),
            testing_support::kOldList + ExpectedEntry(kModuleDirBytes, game_dir));
  std::error_code ignored;
  fs::remove_all(game, ignored);
}

}  // namespace
}  // namespace testing_support

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  auto* environment = new testing_support::WindowEnvironment;
  testing_support::WindowEnvironment::Register(environment);
  testing::AddGlobalTestEnvironment(environment);
  return RUN_ALL_TESTS();
}
