// A terminal of 15 rows, too short for the lines written below the menu: each of them is written
// on the bottom row and scrolls the screen, the one place where the changed-cells output meets
// scrolling in a run of the program.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/file_bytes.hpp"
#include "support/menu_screen.hpp"
#include "support/pty_session.hpp"
#include "support/screen_steps.hpp"

namespace {

namespace fs = std::filesystem;
using testing_support::kMenuScreen;
using testing_support::PtySession;
using testing_support::ScreenLine;
using testing_support::SessionOptions;
using testing_support::Widen;

constexpr int kColumns = 80;
constexpr int kRows = 15;
constexpr int kInterruptExitCode = 255;
constexpr int kYellow = testing_support::kYellow.terminal;

// The menu moved up by `scrolled` rows with `below` from `below_column` on the row above the
// bottom one, where a line written on the bottom row ends up once its line end has scrolled;
// blanks elsewhere, and the cursor at the start of the bottom row.
bool ShowsScrolledMenu(const PtySession& session, int scrolled, std::u32string_view below = U"",
                       int below_column = 1) {
  std::vector<std::u32string> rows(kRows + 1, std::u32string(kColumns, U' '));
  const auto put = [&rows](int row, int column, std::u32string_view text) {
    rows[static_cast<std::size_t>(row)].replace(static_cast<std::size_t>(column - 1), text.size(),
                                                text);
  };
  for (const ScreenLine& line : kMenuScreen) {
    if (line.row - scrolled >= 1) put(line.row - scrolled, line.column, Widen(line.text));
  }
  put(kRows - 1, below_column, below);
  for (int row = 1; row <= kRows; ++row) {
    if (session.RowText(row) != rows[static_cast<std::size_t>(row)]) return false;
  }
  return session.Cursor() == std::pair(1, kRows);
}

bool ShowsAnywhere(const PtySession& session, std::u32string_view text) {
  for (int row = 1; row <= kRows; ++row) {
    if (session.RowText(row).find(text) != std::u32string::npos) return true;
  }
  return false;
}

class ShortTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quimbrel-short-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    SessionOptions options;
    options.rows = kRows;
    options.working_directory = directory_.string();
    // The words after a report line go elsewhere, so that the report line's own scroll shows.
    options.stderr_path = (directory_ / "errors").string();
    session_ = std::make_unique<PtySession>(options);
    ASSERT_TRUE(session_->WaitFor([](const PtySession& s) { return ShowsScrolledMenu(s, 0); }))
        << "no menu";
  }

  void TearDown() override { fs::remove_all(directory_); }

  // The configuration screen's questions scroll the short screen too; only their texts are
  // waited for.
  void Configure() const {
    session_->Send("C");
    ASSERT_TRUE(session_->WaitFor([](const PtySession& s) { return ShowsAnywhere(s, U"VURN"); }));
    session_->Send(directory_.string() + "\r");
    ASSERT_TRUE(session_->WaitFor([](const PtySession& s) {
      return ShowsAnywhere(s, Widen(testing_support::kModulePrompt));
    }));
    session_->Send("D:\\ADDON\r");
    ASSERT_TRUE(session_->WaitFor([](const PtySession& s) {
      return ShowsAnywhere(s, Widen(testing_support::kConfirmQuestion));
    }));
    session_->Send("Y");
    ASSERT_TRUE(session_->WaitFor([](const PtySession& s) { return ShowsScrolledMenu(s, 0); }));
  }

  fs::path directory_;
  std::unique_ptr<PtySession> session_;
};

// The refusal's empty line and its text each scroll the screen by one row, in the refusal's
// yellow: the terminal gives the row that comes in, and the cursor over it, the colour in force.
TEST_F(ShortTerminal, RefusalScrollsTheMenuUpTwice) {
  session_->Send("I");

  EXPECT_TRUE(session_->WaitFor([](const PtySession& s) {
    return ShowsScrolledMenu(s, 2, Widen(testing_support::kRefusal),
                             testing_support::kRefusalColumn);
  }));
  EXPECT_EQ(session_->Cell(1, kRows).foreground, kYellow);
  EXPECT_TRUE(session_->WaitFor([](const PtySession& s) { return ShowsScrolledMenu(s, 0); },
                                std::chrono::seconds(5)));
}

// Row 16 lies off the screen, so the move there changes nothing: the word goes where the cursor
// stands, at the start of the bottom row, and its line end scrolls.
TEST_F(ShortTerminal, InstalledIsWrittenAtTheCursorAndScrolls) {
  testing_support::WriteBytes(directory_ / "3RDPARTY.DAT", "");
  Configure();

  session_->Send("I");

  EXPECT_TRUE(session_->WaitFor([](const PtySession& s) {
    return ShowsScrolledMenu(s, 1, Widen(testing_support::kInstalled));
  }));
  EXPECT_TRUE(session_->WaitFor([](const PtySession& s) { return ShowsScrolledMenu(s, 0); },
                                std::chrono::seconds(5)));
  session_->Send("Q");
  EXPECT_EQ(session_->WaitForExit(), 0);
}

TEST_F(ShortTerminal, BreakCaretScrollsOnce) {
  session_->Send("\x1c");

  EXPECT_EQ(session_->WaitForExit(), kInterruptExitCode);
  EXPECT_TRUE(ShowsScrolledMenu(*session_, 1, U"^C"));
}

TEST_F(ShortTerminal, ReportLineScrollsOnce) {
  Configure();

  session_->Send("I");

  EXPECT_EQ(session_->WaitForExit(), 2);
  EXPECT_TRUE(ShowsScrolledMenu(*session_, 1, U"Runtime error 002 at 0000:0020."));
}

}  // namespace
