/*
 * Checks ConsolePort against a real console: a test prepares modes, cells or key records through
 * the fixture's own handles, lets the port act through duplicates of them, and reads the outcome
 * back from the console itself. The two sides meet in the console's input queue, in one screen
 * buffer and in the break flag handed to the port. Updates use one-based positions within the
 * window, while the console API counts from zero within the buffer, so expected places are shifted
 * between the two. The fixture constructs the port but leaves it closed; a test calls Open once
 * its own preparations are done.
 */
#include "console/windows/console_port.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <thread>
#include <vector>

#include "console/platform.hpp"
#include "console/windows/control_handler.hpp"
#include "unit/windows/pc_key_printer.hpp"

namespace console {

namespace {

// The input bits that Open has to take away. Tests switch them on beforehand, so that both the
// change and its undoing can be seen whatever mode the console started in.
constexpr DWORD kCookedInput = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
constexpr WORD kStartAttribute = 0x17;  // light grey on blue under the cursor at start
constexpr SHORT kColumns = 80;
constexpr SHORT kRows = 25;

// CONIN$ reaches the console's input even when standard input is redirected. Write access is
// needed besides read access because the fixture also puts records into the queue and flushes it.
OwnedHandle OpenDevice(const wchar_t* name) {
  return OwnedHandle(CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                 nullptr));
}

// Gives the port handles of its own to the same console objects. Modes and cells belong to the
// object and not to the handle, so what the port does through its copy can be read through the
// fixture's.
OwnedHandle Duplicate(HANDLE handle) {
  HANDLE copy = nullptr;
  DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE,
                  DUPLICATE_SAME_ACCESS);
  return OwnedHandle(copy);
}

// Builds one key record with a repeat count of 1, a single press or release. The fields not set
// here, the scan code among them, stay zero.
INPUT_RECORD KeyEvent(bool down, WORD virtual_key, wchar_t character, DWORD state = 0) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
  record.Event.KeyEvent.uChar.UnicodeChar = character;
  record.Event.KeyEvent.dwControlKeyState = state;
  return record;
}

// The port on the console the tests run in, drawing into a screen buffer of its own that is never
// shown, so the terminal of whoever runs the tests stays as it is. Skipped without a console.
class ConsolePortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input_ = OpenDevice(L"CONIN$");
    // The mode is read only from a valid handle, and this one call both detects a console and
    // saves the mode that TearDown sets back. Skipping here leaves port_ empty, and the test body
    // does not run.
    if (!input_.IsValid() || !GetConsoleMode(input_.Get(), &former_input_mode_)) {
      GTEST_SKIP() << "no console";
    }
    screen_ = OwnedHandle(CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                    CONSOLE_TEXTMODE_BUFFER, nullptr));
    ASSERT_TRUE(screen_.IsValid());
    // A window cannot reach past its buffer, so the buffer gets its size first. The window's edges
    // are inclusive: columns 0 to 79 and rows 0 to 24 make 80 by 25.
    ASSERT_TRUE(SetConsoleScreenBufferSize(screen_.Get(), COORD{kColumns, kRows}));
    SMALL_RECT window{0, 0, kColumns - 1, kRows - 1};
    ASSERT_TRUE(SetConsoleWindowInfo(screen_.Get(), TRUE, &window));
    ASSERT_TRUE(GetConsoleMode(screen_.Get(), &former_output_mode_));
    // Events left over from before the test would otherwise be read as its keys and upset the
    // exact counts that WaitingEvents is compared with.
    FlushConsoleInputBuffer(input_.Get());
    // Comes before the port is made, so the attribute is in place whenever the port looks for it.
    // Zero-based 4, 6 is position 5, 7 of the screen, where a later test looks for stray bell
    // glyphs.
    PutStartAttributeUnderCursor(COORD{4, 6});
    // The event resets itself after releasing one wait and starts unsignalled. The flag is shared
    // with the fixture, which is how tests see a break that the port or the control handler has
    // recorded.
    port_.emplace(Duplicate(input_.Get()), Duplicate(screen_.Get()),
                  OwnedHandle(CreateEventW(nullptr, FALSE, FALSE, nullptr)), flag_);
  }

  // Runs after a skip too, hence the check of the handle; resetting an empty port_ does nothing.
  // The port goes first so that nothing it does while closing can follow the restored mode. The
  // flush keeps records a test left unread from reaching the next program that reads this console.
  void TearDown() override {
    port_.reset();
    if (input_.IsValid()) {
      FlushConsoleInputBuffer(input_.Get());
      SetConsoleMode(input_.Get(), former_input_mode_);
    }
  }

  // Gives one cell a colour that differs from its surroundings, so a port that took its background
  // from another cell would be found out. The first fill covers 2000 cells from the buffer's
  // start: all of an 80 by 25 buffer, but only rows 0 to 19 of one 100 columns wide. Fills of
  // attributes leave the characters alone.
  void PutStartAttributeUnderCursor(COORD cursor) {
    DWORD done = 0;
    ASSERT_TRUE(FillConsoleOutputAttribute(screen_.Get(), 0x07, kColumns * kRows, {0, 0}, &done));
    ASSERT_TRUE(FillConsoleOutputAttribute(screen_.Get(), kStartAttribute, 1, cursor, &done));
    ASSERT_TRUE(SetConsoleCursorPosition(screen_.Get(), cursor));
  }

  // Takes one-based coordinates of the buffer, not of the window; the two agree only while the
  // window starts at the buffer's corner. Reading (1, 1) asks for the region 0, 0 to 0, 0, as both
  // edges are inclusive.
  CHAR_INFO CellAt(SHORT column, SHORT row) {
    CHAR_INFO cell{};
    SMALL_RECT region{static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1),
                      static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1)};
    EXPECT_TRUE(ReadConsoleOutputW(screen_.Get(), &cell, {1, 1}, {0, 0}, &region));
    return cell;
  }

  // Zero-based and relative to the buffer, unlike CellAt: a cursor shown at position 10, 15 of an
  // unshifted window comes back as 9, 14.
  COORD Cursor() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    EXPECT_TRUE(GetConsoleScreenBufferInfo(screen_.Get(), &info));
    return info.dwCursorPosition;
  }

  // Queues the records in one call ahead of the read, so that ReadKeys finds its input already
  // there and need not wait for a person to type.
  void Type(const std::vector<INPUT_RECORD>& records) {
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputW(input_.Get(), records.data(), static_cast<DWORD>(records.size()),
                                   &written));
    ASSERT_EQ(written, records.size());
  }

  // Counts the unread records of every kind, key releases and window events included, not just
  // keys.
  DWORD WaitingEvents() {
    DWORD count = 0;
    EXPECT_TRUE(GetNumberOfConsoleInputEvents(input_.Get(), &count));
    return count;
  }

  OwnedHandle input_;
  OwnedHandle screen_;
  // Saved because the input mode is shared with everything else on this console. The output mode
  // below needs no restoring, as it belongs to the fixture's own buffer; it is only the base for a
  // mode one test sets.
  DWORD former_input_mode_ = 0;
  DWORD former_output_mode_ = 0;
  BreakFlag flag_;
  // Declared after flag_ and so destroyed before it, as the port works with that flag. Empty when
  // SetUp stopped early.
  std::optional<ConsolePort> port_;
};

TEST_F(ConsolePortTest, OpenTakesRawKeysAndCloseGivesEveryModeBack) {
  // Both modes are first set to the opposite of what Open needs, so that Open has to change each
  // of them and Close has something to give back.
  ASSERT_TRUE(SetConsoleMode(input_.Get(), former_input_mode_ | kCookedInput));
  ASSERT_TRUE(SetConsoleMode(screen_.Get(), former_output_mode_ & ~DWORD{ENABLE_PROCESSED_OUTPUT}));
  DWORD cooked_input = 0;
  DWORD plain_output = 0;
  ASSERT_TRUE(GetConsoleMode(input_.Get(), &cooked_input));
  ASSERT_TRUE(GetConsoleMode(screen_.Get(), &plain_output));

  port_->Open();
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  ASSERT_TRUE(GetConsoleMode(input_.Get(), &input_mode));
  ASSERT_TRUE(GetConsoleMode(screen_.Get(), &output_mode));
  EXPECT_EQ(input_mode & kCookedInput, 0u);
  EXPECT_NE(output_mode & ENABLE_PROCESSED_OUTPUT, 0u) << "a bell would show as a glyph";

  port_->Close();
  // A second Close must leave the restored modes as they are.
  port_->Close();
  ASSERT_TRUE(GetConsoleMode(input_.Get(), &input_mode));
  ASSERT_TRUE(GetConsoleMode(screen_.Get(), &output_mode));
  EXPECT_EQ(input_mode, cooked_input);
  EXPECT_EQ(output_mode, plain_output);
}

// Text written after the program, a report line or a shell's prompt, takes the console's text
// attribute as it was before the run, whatever colours the cells were shown in.
TEST_F(ConsolePortTest, LaterOutputTakesTheTextAttributeTheConsoleHad) {
  // Differs from the start cell's 0x17 and from the colours the update below draws with (0x1E,
  // 0x12 and 0x1D), so a pen left over from any of them would show.
  constexpr WORD kTextAttribute = 0x1F;
  ASSERT_TRUE(SetConsoleTextAttribute(screen_.Get(), kTextAttribute));
  port_->Open();
  // Uses every kind of drawing at once, bell, scroll, clear, text and erase, since any of them
  // could change the text attribute on its way.
  ScreenUpdate update;
  update.bells = 1;
  update.scrolled_rows = 1;
  update.clear = true;
  update.clear_attribute = Attribute{14, false};
  update.runs.push_back(CellRun{Position{1, 3}, {Cell{'x', Attribute{2, true}}}});
  update.runs.push_back(CellRun{Position{1, 4}, {Cell{' ', Attribute{13, false}}}, true});
  update.cursor = Position{1, 5};
  ASSERT_TRUE(port_->Show(update));
  port_->Close();
  PutBackPen();

  DWORD written = 0;
  // WriteConsoleW writes at the cursor in the buffer's current text attribute. The update left the
  // cursor at position 1, 5, so that is the cell to look at.
  ASSERT_TRUE(WriteConsoleW(screen_.Get(), L"$", 1, &written, nullptr));
  EXPECT_EQ(CellAt(1, 5).Char.UnicodeChar, L'$');
  EXPECT_EQ(CellAt(1, 5).Attributes & 0xFF, kTextAttribute);
}

TEST_F(ConsolePortTest, TheScreenIsTheWindow) {
  port_->Open();
  const ScreenSize size = port_->Size();
  EXPECT_EQ(size.columns, kColumns);
  EXPECT_EQ(size.rows, kRows);
}

// Characters are the code page's glyphs, colours the foreground over the background under the
// cursor at start; the blink flag shows nothing, the console having no blink.
TEST_F(ConsolePortTest, CellsShowTheirGlyphsInTheirColoursOnTheStartBackground) {
  port_->Open();
  ScreenUpdate update;
  // The start attribute 0x17 gives background 1, so colour 14 (0xE) becomes 0x1E and colour 5
  // becomes 0x15 with its blink flag ignored. A cell without a colour keeps the start's
  // foreground, 0x17. Byte 0 shows as a blank, and a bell character inside a run is drawn as its
  // glyph; only the bells count makes a sound.
  update.runs.push_back(CellRun{Position{3, 2},
                                {
                                    Cell{'A', Attribute{14, false}},
                                    Cell{0, Attribute{14, false}},
                                    Cell{1, Attribute{2, false}},
                                    Cell{201, Attribute{std::nullopt, false}},
                                    Cell{255, Attribute{5, true}},
                                    Cell{'\a', Attribute{15, false}},
                                }});
  update.cursor = Position{10, 15};
  update.bells = 2;
  ASSERT_TRUE(port_->Show(update));

  const struct {
    SHORT column;
    wchar_t glyph;
    WORD attribute;
  } cells[] = {
      {3, L'A', 0x1E},      {4, L' ', 0x1E},      {5, L'\u263A', 0x12},
      {6, L'\u2554', 0x17}, {7, L'\u00A0', 0x15}, {8, L'\u2022', 0x1F},
  };
  for (const auto& cell : cells) {
    const CHAR_INFO shown = CellAt(cell.column, 2);
    EXPECT_EQ(shown.Char.UnicodeChar, cell.glyph) << "column " << cell.column;
    EXPECT_EQ(shown.Attributes & 0xFF, cell.attribute) << "column " << cell.column;
  }
  EXPECT_EQ(CellAt(2, 2).Char.UnicodeChar, L' ') << "the cell before the run stays";
  EXPECT_EQ(CellAt(9, 2).Attributes & 0xFF, 0x07) << "the cell after the run stays";
  // Position 5, 7 is where the cursor stood at start. Bells written without processing would have
  // left glyphs in this cell and the next.
  EXPECT_EQ(CellAt(5, 7).Char.UnicodeChar, L' ') << "the bells sounded at the cursor, unshown";
  EXPECT_EQ(CellAt(6, 7).Char.UnicodeChar, L' ');
  const COORD cursor = Cursor();
  EXPECT_EQ(cursor.X, 9);
  EXPECT_EQ(cursor.Y, 14);
}

TEST_F(ConsolePortTest, AClearBlanksTheWindowInItsColourOnTheStartBackground) {
  port_->Open();
  ScreenUpdate text;
  text.runs.push_back(CellRun{Position{1, 1}, {Cell{'x', Attribute{12, false}}}});
  // Text in two opposite corners shows that the clear reaches both ends of the window; the middle
  // cell, never written, shows that it also colours untouched cells.
  text.runs.push_back(CellRun{Position{80, 25}, {Cell{'y', Attribute{12, false}}}});
  ASSERT_TRUE(port_->Show(text));

  ScreenUpdate clear;
  clear.clear = true;
  clear.clear_attribute = Attribute{14, false};
  clear.cursor = Position{1, 1};
  ASSERT_TRUE(port_->Show(clear));
  for (const auto& [column, row] : {std::pair<SHORT, SHORT>{1, 1}, {80, 25}, {40, 13}}) {
    const CHAR_INFO cell = CellAt(column, row);
    EXPECT_EQ(cell.Char.UnicodeChar, L' ') << column << "," << row;
    EXPECT_EQ(cell.Attributes & 0xFF, 0x1E) << column << "," << row;
  }
  EXPECT_EQ(Cursor().X, 0);
  EXPECT_EQ(Cursor().Y, 0);
}

TEST_F(ConsolePortTest, AnEraseBlanksItsStretchOfARowInItsColour) {
  port_->Open();
  ScreenUpdate text;
  text.runs.push_back(CellRun{Position{1, 2}, std::vector<Cell>(10, Cell{'x', Attribute{12}})});
  ASSERT_TRUE(port_->Show(text));

  ScreenUpdate erase;
  // The trailing true marks the run as an erase. Five cells from column 3 cover columns 3 to 7, so
  // columns 1, 2 and 8 to 10 must keep their x in 0x1C.
  erase.runs.push_back(
      CellRun{Position{3, 2}, std::vector<Cell>(5, Cell{' ', Attribute{14}}), true});
  erase.cursor = Position{1, 1};
  ASSERT_TRUE(port_->Show(erase));
  for (SHORT column = 1; column <= 10; ++column) {
    const bool erased = column >= 3 && column <= 7;
    const CHAR_INFO cell = CellAt(column, 2);
    EXPECT_EQ(cell.Char.UnicodeChar, erased ? L' ' : L'x') << column;
    EXPECT_EQ(cell.Attributes & 0xFF, erased ? 0x1E : 0x1C) << column;
  }
}

// A run is one call whatever it holds, and an erase or a clear one pair of fills: the window as
// wide as its buffer is cleared by one pair, a narrower one row by row.
TEST_F(ConsolePortTest, ThePricesAreTheCallsAnUpdateTakes) {
  port_->Open();
  const UpdatePrices& prices = port_->Prices();
  EXPECT_EQ(prices.RunStart(), 1);
  EXPECT_EQ(prices.Move(Position{1, 1}, Position{80, 25}) + prices.Character('x') +
                prices.Colour(Attribute{}, Attribute{14}),
            0);
  EXPECT_EQ(prices.Erase(Position{3, 2}, 5), 2);
  EXPECT_EQ(prices.Clear(), 2);
  EXPECT_EQ(prices.Scroll(1), 1);
  // Scrolling by the full height leaves no row to move, so the price is that of a clear.
  EXPECT_EQ(prices.Scroll(kRows), 2);
  port_->Close();

  // With 100 columns in the buffer and 80 in the window, a single fill would run on into the
  // columns beside the window. Each of the 25 rows then takes its own pair of fills, 50 calls in
  // all.
  ASSERT_TRUE(SetConsoleScreenBufferSize(screen_.Get(), COORD{100, kRows}));
  port_->Open();
  EXPECT_EQ(port_->Prices().Clear(), 2 * kRows);
}

TEST_F(ConsolePortTest, ScrollingMovesEveryRowUpAndBringsInBlankRows) {
  port_->Open();
  ScreenUpdate rows;
  // Labels the rows A to Y from top to bottom. After a scroll by two, C stands in row 1, Y in row
  // 23, and rows 24 and 25 are new.
  for (int row = 1; row <= kRows; ++row) {
    rows.runs.push_back(
        CellRun{Position{1, row}, {Cell{static_cast<std::uint8_t>('A' + row - 1), Attribute{14}}}});
  }
  ASSERT_TRUE(port_->Show(rows));

  ScreenUpdate scroll;
  scroll.scrolled_rows = 2;
  scroll.runs.push_back(CellRun{Position{5, 25}, {Cell{'z', Attribute{10, false}}}});
  scroll.cursor = Position{6, 25};
  ASSERT_TRUE(port_->Show(scroll));
  EXPECT_EQ(CellAt(1, 1).Char.UnicodeChar, L'C');
  EXPECT_EQ(CellAt(1, 23).Char.UnicodeChar, L'Y');
  EXPECT_EQ(CellAt(1, 23).Attributes & 0xFF, 0x1E);
  for (const SHORT row : {SHORT{24}, SHORT{25}}) {
    EXPECT_EQ(CellAt(1, row).Char.UnicodeChar, L' ') << row;
    EXPECT_EQ(CellAt(1, row).Attributes & 0xFF, kStartAttribute) << row;
  }
  EXPECT_EQ(CellAt(5, 25).Char.UnicodeChar, L'z') << "runs come after the scroll";

  ScreenUpdate scroll_in_colour;
  scroll_in_colour.scrolled_rows = 1;
  scroll_in_colour.scroll_attribute = Attribute{14, false};
  ASSERT_TRUE(port_->Show(scroll_in_colour));
  EXPECT_EQ(CellAt(1, 25).Char.UnicodeChar, L' ');
  EXPECT_EQ(CellAt(1, 25).Attributes & 0xFF, 0x1E) << "the row comes in in the scroll's colour";

  ScreenUpdate scroll_all;
  // More rows than the window has: everything must go, with no error.
  scroll_all.scrolled_rows = 40;
  ASSERT_TRUE(port_->Show(scroll_all));
  EXPECT_EQ(CellAt(1, 1).Char.UnicodeChar, L' ');
  EXPECT_EQ(CellAt(5, 25).Char.UnicodeChar, L' ');
}

// A buffer taller and wider than its window, as a console with scroll-back has: positions, the
// clear and the scroll are the window's, and the rows above it keep what they showed.
TEST_F(ConsolePortTest, TheScreenIsTheVisibleWindowOfALargerBuffer) {
  ASSERT_TRUE(SetConsoleScreenBufferSize(screen_.Get(), COORD{100, 60}));
  // The window covers zero-based columns 5 to 84 and rows 20 to 44. Position 1, 1 is therefore
  // CellAt(6, 21), and position 80, 25 puts the cursor at 84, 44.
  SMALL_RECT window{5, 20, 5 + kColumns - 1, 20 + kRows - 1};
  ASSERT_TRUE(SetConsoleWindowInfo(screen_.Get(), TRUE, &window));
  DWORD done = 0;
  // Marks the row just above the window, its first row and the row just below it. Scrolling or
  // clearing past any edge would wipe or move some of these marks.
  for (const SHORT row : {SHORT{19}, SHORT{20}, SHORT{45}}) {
    ASSERT_TRUE(FillConsoleOutputCharacterW(screen_.Get(), L'#', 100, COORD{0, row}, &done));
  }
  PutStartAttributeUnderCursor(COORD{30, 30});

  port_->Open();
  EXPECT_EQ(port_->Size().columns, kColumns);
  EXPECT_EQ(port_->Size().rows, kRows);
  ScreenUpdate update;
  update.scrolled_rows = 1;
  update.clear = true;
  update.runs.push_back(CellRun{Position{1, 1}, {Cell{'q', Attribute{14, false}}}});
  update.cursor = Position{80, 25};
  ASSERT_TRUE(port_->Show(update));
  EXPECT_EQ(CellAt(6, 21).Char.UnicodeChar, L'q');
  EXPECT_EQ(CellAt(6, 21).Attributes & 0xFF, 0x1E);
  EXPECT_EQ(CellAt(7, 21).Char.UnicodeChar, L' ') << "cleared";
  EXPECT_EQ(CellAt(5, 21).Char.UnicodeChar, L'#') << "left of the window";
  EXPECT_EQ(CellAt(86, 21).Char.UnicodeChar, L'#') << "right of the window";
  EXPECT_EQ(CellAt(6, 20).Char.UnicodeChar, L'#') << "the row above the window stays";
  EXPECT_EQ(CellAt(6, 46).Char.UnicodeChar, L'#') << "the row below the window stays";
  EXPECT_EQ(Cursor().X, 84);
  EXPECT_EQ(Cursor().Y, 44);
}

TEST_F(ConsolePortTest, KeyEventsArriveAsPcKeysAndCtrlCAsACharacter) {
  port_->Open();
  Type({
      KeyEvent(true, 'A', L'a'),
      KeyEvent(false, 'A', L'a'),
      KeyEvent(true, VK_NEXT, 0, ENHANCED_KEY),
      KeyEvent(false, VK_NEXT, 0, ENHANCED_KEY),
      KeyEvent(true, VK_CONTROL, 0, LEFT_CTRL_PRESSED),
      KeyEvent(true, 'C', L'\x03', LEFT_CTRL_PRESSED),
  });
  std::vector<PcKey> keys;
  // One read may return fewer keys than were queued, so reads are gathered until three have come.
  // Of the six records, the two releases and the bare Ctrl press yield no key.
  while (keys.size() < 3) {
    const KeyInput input = port_->ReadKeys();
    ASSERT_EQ(input.status, InputStatus::kKeys);
    keys.insert(keys.end(), input.keys.begin(), input.keys.end());
  }
  EXPECT_EQ(keys, (std::vector<PcKey>{PcKey::Char('a'), PcKey::Extended(81), PcKey::Char(3)}));
  EXPECT_FALSE(flag_.IsSet()) << "Ctrl-C is no break";
}

// After a change of the window's size the buffer may show anything, reflowed or moved: the console
// is told to draw the whole screen again, after the keys read with the change.
TEST_F(ConsolePortTest, AChangeOfTheWindowsSizeAsksForTheWholeScreenAfterTheKeys) {
  port_->Open();
  INPUT_RECORD resized{};
  resized.EventType = WINDOW_BUFFER_SIZE_EVENT;
  resized.Event.WindowBufferSizeEvent.dwSize = COORD{100, 30};
  INPUT_RECORD focus{};
  focus.EventType = FOCUS_EVENT;
  // The focus record must yield neither a key nor a status of its own.
  Type({KeyEvent(true, 'A', L'a'), resized, focus});
  const KeyInput keys = port_->ReadKeys();
  EXPECT_EQ(keys.status, InputStatus::kKeys);
  EXPECT_EQ(keys.keys, std::vector<PcKey>{PcKey::Char('a')});
  // Nothing was typed since the first read, so the port has to remember the resize if it already
  // took that record. The later read of b shows that the request is made once.
  EXPECT_EQ(port_->ReadKeys().status, InputStatus::kResumed);
  EXPECT_EQ(port_->Size().columns, kColumns) << "the screen keeps the size found at start";
  Type({KeyEvent(true, 'B', L'b')});
  EXPECT_EQ(port_->ReadKeys().keys, std::vector<PcKey>{PcKey::Char('b')});
}

TEST_F(ConsolePortTest, ABreakWakesTheWaitingRead) {
  port_->Open();
  std::thread handler_thread([] {
    // Gives the main thread time to be waiting inside ReadKeys before the handler is called.
    // Calling the handler directly sends no real control event to other processes on the console.
    Sleep(100);
    HandleControlEvent(CTRL_BREAK_EVENT);
  });
  const KeyInput input = port_->ReadKeys();
  handler_thread.join();
  EXPECT_EQ(input.status, InputStatus::kInterrupted);
  EXPECT_TRUE(flag_.IsSet());
}

// A console window gives Ctrl-Break as a key record, with no control event.
TEST_F(ConsolePortTest, TheBreakKeysRecordSetsTheBreakFlag) {
  port_->Open();
  Type({
      KeyEvent(true, 'A', L'a'),
      KeyEvent(true, VK_CONTROL, 0, LEFT_CTRL_PRESSED),
      KeyEvent(true, VK_CANCEL, 0, LEFT_CTRL_PRESSED),
      KeyEvent(false, VK_PAUSE, 0),
  });
  const KeyInput input = port_->ReadKeys();
  // The a queued ahead of the break does not turn this read into kKeys: the break takes
  // precedence.
  EXPECT_EQ(input.status, InputStatus::kInterrupted);
  EXPECT_TRUE(flag_.IsSet());
}

TEST_F(ConsolePortTest, KeysTypedDuringAPauseStayQueuedAndADiscardDropsThem) {
  port_->Open();
  Type({KeyEvent(true, 'B', L'b')});
  const auto start = std::chrono::steady_clock::now();
  port_->Sleep(std::chrono::milliseconds(120));
  // The bound is 10 ms below the requested pause, because timer and clock granularity can make a
  // wait look slightly short.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(110));
  EXPECT_EQ(WaitingEvents(), 1u);
  const KeyInput input = port_->ReadKeys();
  EXPECT_EQ(input.keys, std::vector<PcKey>{PcKey::Char('b')});

  Type({KeyEvent(true, 'C', L'c'), KeyEvent(true, 'D', L'd')});
  port_->DiscardInput();
  EXPECT_EQ(WaitingEvents(), 0u);
}

// The control handler ends the program from its own thread; the modes are the console's, so the
// test process finds them given back after its child died.
TEST_F(ConsolePortTest, TheSystemsDemandToStopGivesTheModesBackFirst) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ASSERT_TRUE(SetConsoleMode(input_.Get(), former_input_mode_ | kCookedInput));
  DWORD cooked_input = 0;
  ASSERT_TRUE(GetConsoleMode(input_.Get(), &cooked_input));
  // The threadsafe style starts the test program again for the child, which runs SetUp and the
  // lines above itself before this statement. Were the handler to return, the join would finish
  // and the test would fail for want of an exit. The pattern demands an empty error output. Only
  // the input mode is compared afterwards, as the child draws into a screen buffer of its own.
  EXPECT_EXIT(
      {
        port_->Open();
        std::thread handler_thread([] { HandleControlEvent(CTRL_CLOSE_EVENT); });
        handler_thread.join();
      },
      ::testing::ExitedWithCode(255), "^$");
  DWORD input_mode = 0;
  ASSERT_TRUE(GetConsoleMode(input_.Get(), &input_mode));
  EXPECT_EQ(input_mode, cooked_input);
}

}  // namespace
}  // namespace console
