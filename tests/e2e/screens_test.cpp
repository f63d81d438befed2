// The configuration screen and the removal instructions, driven through the built installer in a
// pseudo-terminal and read back from the emulated screen.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/count_occurrences.hpp"
#include "support/menu_screen.hpp"
#include "support/pty_session.hpp"
#include "support/screen_steps.hpp"
#include "support/screen_texts.hpp"

namespace {

using testing_support::CountOccurrences;
using testing_support::PtySession;
using testing_support::ShowsMenu;
using testing_support::Widen;

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kDefaultColour = -1;
constexpr int kLightMagenta = testing_support::kLightMagenta.terminal;
constexpr int kYellow = testing_support::kConfigureColour.terminal;

const std::u32string kHostPrompt = Widen(testing_support::kHostPrompt);
const std::u32string kModulePrompt = Widen(testing_support::kModulePrompt);
const std::u32string kQuestion = Widen(testing_support::kConfirmQuestion);
constexpr std::string_view kQuestionBytes = testing_support::kConfirmQuestion;

constexpr std::string_view kEnter = "\r";
constexpr std::string_view kEsc = "\x1b";
constexpr std::string_view kRecallOne = "\x04";  // Ctrl-D
constexpr std::string_view kRecallAll = "\x06";  // Ctrl-F
// Keys without a character, as xterm sends them, and the PC's second character of each.
constexpr std::string_view kF1 = "\x1bOP";           // ';'
constexpr std::string_view kShiftF6 = "\x1b[17;2~";  // 'Y'
constexpr std::string_view kPgDn = "\x1b[6~";        // 'Q'
constexpr std::string_view kAlt2 = "\x1b\x32";       // Esc and the digit; 'y'

std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string joined;
  for (const std::string_view piece : pieces) {
    joined += piece;
  }
  return joined;
}

// One text on the screen: where it starts and what it reads.
struct Line {
  int row;
  int column;
  std::u32string text;
};

// A whole screen: the texts in one colour, blanks everywhere else, and the cursor.
struct Screen {
  std::vector<Line> lines;
  std::pair<int, int> cursor;
  int colour;
};

std::u32string ExpectedRow(const Screen& screen, int row) {
  std::u32string expected(kColumns, U' ');
  for (const Line& line : screen.lines) {
    if (line.row == row) {
      expected.replace(static_cast<std::size_t>(line.column - 1), line.text.size(), line.text);
    }
  }
  return expected;
}

bool Matches(const PtySession& session, const Screen& screen) {
  for (int row = 1; row <= kRows; ++row) {
    if (session.RowText(row) != ExpectedRow(screen, row)) {
      return false;
    }
  }
  return session.Cursor() == screen.cursor;
}

// Columns of the line whose characters are not in the screen's colour on the default background.
// A blank shows only the background, so its foreground is no part of what the operator sees.
std::string MiscolouredColumns(const PtySession& session, const Line& line, int colour) {
  std::string columns;
  const int end = line.column + static_cast<int>(line.text.size());
  for (int column = line.column; column < end; ++column) {
    const testing_support::ScreenCell cell = session.Cell(column, line.row);
    const bool blank = cell.text.empty() || cell.text == U" ";
    if ((!blank && cell.foreground != colour) || cell.background != kDefaultColour || cell.blink) {
      columns += " " + std::to_string(column) + ":" + std::to_string(cell.foreground) + "/" +
                 std::to_string(cell.background) + (cell.blink ? "b" : "");
    }
  }
  return columns;
}

// Waits until the screen shows `screen`, then checks every row, the colours and the cursor.
bool ExpectShown(PtySession& session, const Screen& screen) {
  const bool shown = session.WaitFor([&](const PtySession& s) { return Matches(s, screen); });
  for (int row = 1; row <= kRows; ++row) {
    EXPECT_EQ(session.RowText(row), ExpectedRow(screen, row)) << "row " << row;
  }
  for (const Line& line : screen.lines) {
    EXPECT_EQ(MiscolouredColumns(session, line, screen.colour), "") << "row " << line.row;
  }
  EXPECT_EQ(session.Cursor(), screen.cursor);
  return shown;
}

int EndColumn(std::u32string_view text) { return 1 + static_cast<int>(text.size()); }

Screen HostQuestion(std::u32string_view echo) {
  return {{{8, 1, kHostPrompt}, {9, 1, std::u32string(echo)}}, {EndColumn(echo), 9}, kYellow};
}

Screen ModuleQuestion(std::u32string_view host_echo, std::u32string_view echo) {
  return {{{8, 1, kHostPrompt},
           {9, 1, std::u32string(host_echo)},
           {10, 1, kModulePrompt},
           {11, 1, std::u32string(echo)}},
          {EndColumn(echo), 11},
          kYellow};
}

std::u32string HostLine(std::u32string_view host) {
  return U"You picked " + std::u32string(host) + U" for the VURN directory!";
}

std::u32string ModuleLine(std::u32string_view module) {
  return U"You picked " + std::u32string(module) + U" for The Quimbrel's directory!";
}

Screen Confirmation(std::u32string_view host, std::u32string_view module) {
  return {
      {{8, 1, HostLine(host)}, {10, 1, ModuleLine(module)}, {12, 1, kQuestion}}, {1, 13}, kYellow};
}

Screen Instructions() {
  Screen screen{{}, {1, testing_support::kRemovalCursorRow}, kLightMagenta};
  for (const testing_support::ScreenLine& line : testing_support::kRemovalScreen) {
    screen.lines.push_back({line.row, line.column, Widen(line.text)});
  }
  return screen;
}

// A key as the terminal sends it, named for the test's title.
struct KeyCase {
  std::string name;
  std::string bytes;
  friend void PrintTo(const KeyCase& key, std::ostream* out) { *out << key.name; }
};

template <typename Case>
std::string NameOf(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

class ScreensEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(WaitForMenu()); }

  bool WaitForMenu() { return session_.WaitFor(ShowsMenu); }

  // Takes a menu choice and waits for the screen it opens.
  bool Choose(std::string_view key, const Screen& opened) {
    session_.Send(key);
    return ExpectShown(session_, opened);
  }

  // Types two ASCII answers, each after its own prompt, and waits for them to be shown back.
  bool AnswerBoth(std::string_view host, std::string_view module) {
    session_.Send(Join({host, kEnter}));
    if (!ExpectShown(session_, ModuleQuestion(Widen(host), U""))) {
      return false;
    }
    session_.Send(Join({module, kEnter}));
    return ExpectShown(session_, Confirmation(Widen(host), Widen(module)));
  }

  bool Confirm() {
    session_.Send("Y");
    return WaitForMenu();
  }

  PtySession session_;
};

class ConfigureScreenEndToEnd : public ScreensEndToEnd {
 protected:
  void SetUp() override {
    ScreensEndToEnd::SetUp();
    ASSERT_TRUE(Choose("C", HostQuestion(U"")));
  }
};

TEST_F(ConfigureScreenEndToEnd, AsksBothQuestionsAndShowsTheAnswersBackExactlyAsTyped) {
  // Lower case, inner and trailing blanks and trailing backslashes are all kept.
  session_.Send("c:\\my games\\vurn\\ ");
  ASSERT_TRUE(ExpectShown(session_, HostQuestion(U"c:\\my games\\vurn\\ ")));
  session_.Send(kEnter);
  ASSERT_TRUE(ExpectShown(session_, ModuleQuestion(U"c:\\my games\\vurn\\ ", U"")));
  session_.Send(" Mods\\Quimbrel\\");
  ASSERT_TRUE(
      ExpectShown(session_, ModuleQuestion(U"c:\\my games\\vurn\\ ", U" Mods\\Quimbrel\\")));
  session_.Send(kEnter);
  ASSERT_TRUE(ExpectShown(session_, Confirmation(U"c:\\my games\\vurn\\ ", U" Mods\\Quimbrel\\")));
}

TEST_F(ConfigureScreenEndToEnd, EmptyAnswersLeaveTwoBlanksInTheConfirmationLines) {
  ASSERT_TRUE(AnswerBoth("", ""));
  EXPECT_EQ(session_.RowText(8).substr(0, 35), U"You picked  for the VURN directory!");
  EXPECT_EQ(session_.RowText(10).substr(0, 41), U"You picked  for The Quimbrel's directory!");
  EXPECT_TRUE(Confirm());
}

TEST_F(ConfigureScreenEndToEnd, CodePage437CharactersAreKeptAndShownBackAsTheSameGlyphs) {
  // The euro sign has no place in the code page, so the line editor never sees it.
  session_.Send("Caf\xc3\xa9 \xe2\x82\xac\xc2\xbd");
  ASSERT_TRUE(ExpectShown(session_, HostQuestion(U"Café ½")));
  session_.Send(Join({kEnter,
                      "Stra\xc3\x9f"
                      "e\xe2\x96\x91",
                      kEnter}));
  ASSERT_TRUE(ExpectShown(session_, Confirmation(U"Café ½", U"Straße░")));
}

TEST_F(ConfigureScreenEndToEnd, LongAnswersWrapAndTheNextTextCoversTheOverflowAtItsOwnRow) {
  std::string host;
  std::string module;
  for (int i = 0; i < 126; ++i) {
    host += static_cast<char>('a' + i % 26);
    module += static_cast<char>('A' + i % 26);
  }
  const std::u32string wide_host = Widen(host);
  const std::u32string wide_module = Widen(module);

  session_.Send(host);
  ASSERT_TRUE(ExpectShown(
      session_,
      {{{8, 1, kHostPrompt}, {9, 1, wide_host.substr(0, 80)}, {10, 1, wide_host.substr(80)}},
       {47, 10},
       kYellow}));
  session_.Send(kEnter);
  ASSERT_TRUE(ExpectShown(
      session_, {{{8, 1, kHostPrompt}, {9, 1, wide_host.substr(0, 80)}, {10, 1, kModulePrompt}},
                 {1, 11},
                 kYellow}));
  session_.Send(module);
  ASSERT_TRUE(ExpectShown(session_, {{{8, 1, kHostPrompt},
                                      {9, 1, wide_host.substr(0, 80)},
                                      {10, 1, kModulePrompt},
                                      {11, 1, wide_module.substr(0, 80)},
                                      {12, 1, wide_module.substr(80)}},
                                     {47, 12},
                                     kYellow}));
  session_.Send(kEnter);
  const std::u32string host_line = HostLine(wide_host);
  const std::u32string module_line = ModuleLine(wide_module);
  ASSERT_EQ(host_line.size(), 161U);
  ASSERT_EQ(module_line.size(), 167U);
  ASSERT_TRUE(ExpectShown(session_, {{{8, 1, host_line.substr(0, 80)},
                                      {9, 1, host_line.substr(80, 80)},
                                      {10, 1, module_line.substr(0, 80)},
                                      {11, 1, module_line.substr(80, 80)},
                                      {12, 1, kQuestion}},
                                     {1, 13},
                                     kYellow}));
  EXPECT_TRUE(Confirm());
}

TEST_F(ConfigureScreenEndToEnd, RecallKeysBringBackNothingAtTheFirstPromptOfTheRun) {
  session_.Send(Join({kRecallAll, kRecallOne, "z"}));
  EXPECT_TRUE(ExpectShown(session_, HostQuestion(U"z")));
}

// Keys typed at the module prompt right after ABCD was the answer to the first prompt.
struct RecallCase {
  std::string name;
  std::string keys;
  std::u32string echo;
  friend void PrintTo(const RecallCase& recall, std::ostream* out) { *out << recall.name; }
};

class ConfigureRecallAcrossPrompts : public ConfigureScreenEndToEnd,
                                     public ::testing::WithParamInterface<RecallCase> {};

TEST_P(ConfigureRecallAcrossPrompts, BringsBackTheFirstAnswerAsTheSecond) {
  session_.Send(Join({"ABCD", kEnter}));
  ASSERT_TRUE(ExpectShown(session_, ModuleQuestion(U"ABCD", U"")));
  session_.Send(GetParam().keys);
  ASSERT_TRUE(ExpectShown(session_, ModuleQuestion(U"ABCD", GetParam().echo)));
  session_.Send(kEnter);
  EXPECT_TRUE(ExpectShown(session_, Confirmation(U"ABCD", GetParam().echo)));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ConfigureRecallAcrossPrompts,
    ::testing::Values(RecallCase{"RecallAll", std::string(kRecallAll), U"ABCD"},
                      RecallCase{"RecallAllAfterTyping", Join({"X", kRecallAll}), U"XBCD"},
                      RecallCase{"RecallOneTwice", Join({kRecallOne, kRecallOne}), U"AB"},
                      RecallCase{"RecallOneAfterTyping", Join({"XY", kRecallOne}), U"XYC"}),
    NameOf<RecallCase>);

// How the operator gets back to the first prompt after answering WXYZ at the second one.
class ConfigureRecallOfTheModuleAnswer : public ConfigureScreenEndToEnd,
                                         public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ConfigureRecallOfTheModuleAnswer, BringsItBackAtTheNextHostPrompt) {
  ASSERT_TRUE(AnswerBoth("AB", "WXYZ"));
  session_.Send(GetParam().bytes);
  ASSERT_TRUE(ExpectShown(session_, HostQuestion(U"")));
  session_.Send(kRecallAll);
  EXPECT_TRUE(ExpectShown(session_, HostQuestion(U"WXYZ")));
}

INSTANTIATE_TEST_SUITE_P(Ways, ConfigureRecallOfTheModuleAnswer,
                         ::testing::Values(KeyCase{"NextPass", "N"}, KeyCase{"NextVisit", "YC"}),
                         NameOf<KeyCase>);

class ConfigureConfirmation : public ConfigureScreenEndToEnd,
                              public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ConfigureConfirmation, ReturnsToTheMenu) {
  ASSERT_TRUE(AnswerBoth("C:\\VURN", "C:\\VURN\\QUIMBREL"));
  session_.Send(GetParam().bytes);
  EXPECT_TRUE(WaitForMenu());
}

INSTANTIATE_TEST_SUITE_P(Keys, ConfigureConfirmation,
                         ::testing::Values(KeyCase{"UpperY", "Y"}, KeyCase{"LowerY", "y"}),
                         NameOf<KeyCase>);

class ConfigureRefusal : public ConfigureScreenEndToEnd,
                         public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ConfigureRefusal, AsksBothQuestionsAgainAndKeepsTheNewAnswers) {
  ASSERT_TRUE(AnswerBoth("old host", "old module"));
  session_.Send(GetParam().bytes);
  ASSERT_TRUE(ExpectShown(session_, HostQuestion(U"")));
  ASSERT_TRUE(AnswerBoth("new host", "new module"));
  EXPECT_TRUE(Confirm());
}

INSTANTIATE_TEST_SUITE_P(Keys, ConfigureRefusal,
                         ::testing::Values(KeyCase{"UpperN", "N"}, KeyCase{"LowerN", "n"},
                                           KeyCase{"UpperQ", "Q"}, KeyCase{"LowerQ", "q"},
                                           KeyCase{"Esc", std::string(kEsc)},
                                           KeyCase{"Enter", std::string(kEnter)},
                                           KeyCase{"Blank", " "}, KeyCase{"CtrlC", "\x03"}),
                         NameOf<KeyCase>);

// Keys that arrive as code 0 and a second character, which the next answer must never receive.
class ConfigureTwoCharacterKey : public ConfigureScreenEndToEnd,
                                 public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ConfigureTwoCharacterKey, AsksAgainOnceWithoutTheSecondCharacter) {
  ASSERT_TRUE(AnswerBoth("A", "B"));
  session_.Send(GetParam().bytes);
  ASSERT_TRUE(ExpectShown(session_, HostQuestion(U"")));
  session_.Send("x");
  ASSERT_TRUE(ExpectShown(session_, HostQuestion(U"x")));
  session_.Send(kEnter);
  ASSERT_TRUE(ExpectShown(session_, ModuleQuestion(U"x", U"")));
  session_.Send(Join({"z", kEnter}));
  ASSERT_TRUE(ExpectShown(session_, Confirmation(U"x", U"z")));
  EXPECT_TRUE(Confirm());
  EXPECT_EQ(CountOccurrences(session_.Output(), kQuestionBytes), 2U);
}

INSTANTIATE_TEST_SUITE_P(Keys, ConfigureTwoCharacterKey,
                         ::testing::Values(KeyCase{"F1", std::string(kF1)},
                                           KeyCase{"ShiftF6", std::string(kShiftF6)},
                                           KeyCase{"PgDn", std::string(kPgDn)}),
                         NameOf<KeyCase>);

class RemovalScreenEndToEnd : public ScreensEndToEnd {};

TEST_F(RemovalScreenEndToEnd, LooksTheSameBeforeAndAfterConfiguring) {
  ASSERT_TRUE(Choose("U", Instructions()));
  ASSERT_TRUE(Confirm());
  ASSERT_TRUE(Choose("C", HostQuestion(U"")));
  ASSERT_TRUE(AnswerBoth("C:\\VURN", "C:\\QUIM"));
  ASSERT_TRUE(Confirm());
  EXPECT_TRUE(Choose("u", Instructions()));
}

// The SGR code last in force before the first erase of the whole screen in `bytes`; 0 when none
// was sent before it, -1 when there is no such erase.
int ColourBeforeClear(const std::string& bytes) {
  const std::size_t clear = bytes.find("\x1b[2J");
  if (clear == std::string::npos) {
    return -1;
  }
  int colour = 0;
  for (std::size_t at = bytes.find("\x1b[", 0); at < clear; at = bytes.find("\x1b[", at + 1)) {
    const std::size_t end = bytes.find_first_not_of("0123456789;", at + 2);
    if (end < clear && bytes[end] == 'm') {
      const std::string codes = bytes.substr(at + 2, end - at - 2);
      colour = codes.empty() ? 0 : std::stoi(codes.substr(0, codes.find(';')));
    }
  }
  return colour;
}

// After the refusal the menu comes back as a difference that sends no green; the removal screen
// is then cleared in the menu's green, in force at its clear, as terminals that colour the cursor
// like the cell under it show it.
TEST_F(RemovalScreenEndToEnd, IsClearedInTheColourInForceAfterTheRefusal) {
  session_.Send("\x1b[5~");  // PgUp: I
  ASSERT_TRUE(session_.WaitForText(16, 23, Widen(testing_support::kRefusal)));
  ASSERT_TRUE(session_.WaitFor(ShowsMenu, std::chrono::seconds(5)));
  const std::size_t sent = session_.Output().size();
  ASSERT_TRUE(Choose("U", Instructions()));
  EXPECT_EQ(ColourBeforeClear(session_.Output().substr(sent)), 32);
}

// A key at the removal screen draws the screen again, the same as it stands; a key whose second
// character is Y leaves by itself. The screen was cleared in the menu's green and is drawn again
// from a clear in its own light magenta, so a key that stays writes the blank under the cursor
// again in that colour, for terminals that draw the cursor in it, and sends nothing else: the
// bytes back to the menu are those of a Y alone, after that blank. A two-character key counts as
// two keys; its scan code is taken at once, without the screen being shown in between.
struct RemovalKeyCase {
  std::string name;
  std::string bytes;
  bool leaves;
  friend void PrintTo(const RemovalKeyCase& key, std::ostream* out) { *out << key.name; }
};

class RemovalScreenKey : public ScreensEndToEnd,
                         public ::testing::WithParamInterface<RemovalKeyCase> {
 protected:
  // What goes to the terminal from the instructions back to the menu after `key`, followed by a
  // Y once a lone Esc has had its time to count as Esc.
  std::string BytesBackToTheMenu(std::string_view key, bool then_y) {
    EXPECT_TRUE(Choose("U", Instructions()));
    const std::size_t sent = session_.Output().size();
    session_.Send(key);
    if (then_y) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      session_.Send("Y");
    }
    EXPECT_TRUE(WaitForMenu());
    return session_.Output().substr(sent);
  }
};

TEST_P(RemovalScreenKey, SendsNothingOrReturnsToTheMenu) {
  const std::string by_y_alone = BytesBackToTheMenu("Y", false);
  const std::string cursor_blank = GetParam().leaves ? "" : " \r";
  EXPECT_EQ(BytesBackToTheMenu(GetParam().bytes, !GetParam().leaves), cursor_blank + by_y_alone);
}

INSTANTIATE_TEST_SUITE_P(Keys, RemovalScreenKey,
                         ::testing::Values(RemovalKeyCase{"UpperY", "Y", true},
                                           RemovalKeyCase{"LowerY", "y", true},
                                           RemovalKeyCase{"UpperN", "N", false},
                                           RemovalKeyCase{"UpperQ", "Q", false},
                                           RemovalKeyCase{"LowerQ", "q", false},
                                           RemovalKeyCase{"Esc", std::string(kEsc), false},
                                           RemovalKeyCase{"Enter", std::string(kEnter), false},
                                           RemovalKeyCase{"Blank", " ", false},
                                           RemovalKeyCase{"ShiftF6", std::string(kShiftF6), true},
                                           RemovalKeyCase{"Alt2", std::string(kAlt2), true},
                                           RemovalKeyCase{"F1", std::string(kF1), false},
                                           RemovalKeyCase{"PgDn", std::string(kPgDn), false}),
                         NameOf<RemovalKeyCase>);

}  // namespace
