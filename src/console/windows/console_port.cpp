#include "console/windows/console_port.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "console/system_error_failure.hpp"
#include "console/windows/break_watch.hpp"
#include "console/windows/char_info.hpp"
#include "console/windows/console_modes.hpp"
#include "console/windows/key_record.hpp"
#include "console/windows/last_error.hpp"

namespace console {
namespace {

constexpr WORD kCellAttributeBits = 0xFF;  // the colours; the rest draws lines and reverses
constexpr DWORD kRecordsPerRead = 64;

// The colours of the cell under the cursor; the buffer's colour for new text where that cell
// cannot be read.
WORD AttributeUnderCursor(HANDLE output, const CONSOLE_SCREEN_BUFFER_INFO& info) {
  WORD attribute = 0;
  DWORD read = 0;
  if (!ReadConsoleOutputAttribute(output, &attribute, 1, info.dwCursorPosition, &read) ||
      read != 1) {
    attribute = info.wAttributes;
  }
  return attribute & kCellAttributeBits;
}

KeyRecord KeyRecordOf(const KEY_EVENT_RECORD& event) {
  return KeyRecord{event.bKeyDown != FALSE, event.wRepeatCount, event.wVirtualKeyCode,
                   static_cast<char16_t>(event.uChar.UnicodeChar), event.dwControlKeyState};
}

SHORT ShortOf(int value) { return static_cast<SHORT>(value); }

}  // namespace

ConsolePort::ConsolePort(OwnedHandle input, OwnedHandle output, OwnedHandle wake_event,
                         BreakFlag& break_flag)
    : input_(std::move(input)),
      output_(std::move(output)),
      wake_event_(std::move(wake_event)),
      break_flag_(break_flag) {}

ConsolePort::~ConsolePort() { Close(); }

std::optional<PortFailure> ConsolePort::Open() {
  try {
    TakeConsole();
  } catch (const std::system_error& error) {
    return PortFailureOf(error);
  }
  return std::nullopt;
}

void ConsolePort::TakeConsole() {
  if (open_) return;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_.Get(), &info)) {
    ThrowLastError("GetConsoleScreenBufferInfo");
  }
  const WORD start_attribute = AttributeUnderCursor(output_.Get(), info);
  TakeConsoleModes(input_.Get(), output_.Get());
  window_ = info.srWindow;
  buffer_columns_ = info.dwSize.X;
  PriceWindow();
  start_attribute_ = start_attribute;
  ResetEvent(wake_event_.Get());
  WatchBreakKey(break_flag_, wake_event_.Get());
  open_ = true;
}

void ConsolePort::Close() {
  if (!open_) return;
  open_ = false;
  UnwatchBreakKey();
  GiveBackConsoleModes();
}

ScreenSize ConsolePort::Size() {
  return ScreenSize{window_.Right - window_.Left + 1, window_.Bottom - window_.Top + 1};
}

// A beep is not a display's failure. A cell or cursor call fails also for a place that a
// smaller window left outside the buffer; only a console that is gone ends the display.
bool ConsolePort::Show(const ScreenUpdate& update) {
  RingBells(update.bells);
  bool shown =
      update.scrolled_rows <= 0 ||
      ScrollUp(update.scrolled_rows, ConsoleAttributeOf(update.scroll_attribute, start_attribute_));
  shown = (!update.clear ||
           ClearWindow(ConsoleAttributeOf(update.clear_attribute, start_attribute_))) &&
          shown;
  for (const CellRun& run : update.runs) {
    shown = (run.erase ? EraseRun(run) : WriteRun(run)) && shown;
  }
  shown = PlaceCursor(update.cursor) && shown;
  return shown || IsConsoleThere();
}

// The console's own bell, as the user set it up (a sound, or a flash where they chose one); the
// output mode makes it sound rather than show, and it leaves the cursor where it is.
void ConsolePort::RingBells(int count) {
  if (count <= 0) return;
  const std::wstring bells(static_cast<std::size_t>(count), L'\a');
  DWORD written = 0;
  WriteConsoleW(output_.Get(), bells.data(), static_cast<DWORD>(bells.size()), &written, nullptr);
}

// Within the window only: rows above it in the buffer stay as they are. The rows that come in
// are the ones the moved rows leave, which the call fills with blanks in `attribute`.
bool ConsolePort::ScrollUp(int rows, WORD attribute) {
  const SMALL_RECT window = window_;
  if (rows >= Size().rows) return ClearWindow(attribute);
  const SMALL_RECT moved{window.Left, ShortOf(window.Top + rows), window.Right, window.Bottom};
  CHAR_INFO blank{};
  blank.Char.UnicodeChar = L' ';
  blank.Attributes = attribute;
  return ScrollConsoleScreenBufferW(output_.Get(), &moved, &window, COORD{window.Left, window.Top},
                                    &blank) != 0;
}

// Where the window is as wide as the buffer its rows follow one another there, and one pair of
// fills blanks them all.
bool ConsolePort::ClearWindow(WORD attribute) {
  const auto width = static_cast<DWORD>(Size().columns);
  if (WindowSpansBuffer()) {
    return FillWindowRows(window_.Top, width * static_cast<DWORD>(Size().rows), attribute);
  }
  for (SHORT row = window_.Top; row <= window_.Bottom; ++row) {
    if (!FillWindowRows(row, width, attribute)) return false;
  }
  return true;
}

bool ConsolePort::FillWindowRows(SHORT top, DWORD cells, WORD attribute) {
  const COORD start{window_.Left, top};
  DWORD done = 0;
  return FillConsoleOutputCharacterW(output_.Get(), L' ', cells, start, &done) &&
         FillConsoleOutputAttribute(output_.Get(), attribute, cells, start, &done);
}

void ConsolePort::PriceWindow() {
  prices_.SetWindow(WindowSpansBuffer() ? 2 : 2 * Size().rows, Size().rows);
}

bool ConsolePort::WriteRun(const CellRun& run) {
  if (run.cells.empty()) return true;
  std::vector<CHAR_INFO> cells;
  cells.reserve(run.cells.size());
  for (const Cell& cell : run.cells) {
    cells.push_back(CharInfoOf(cell, start_attribute_));
  }
  const COORD first = BufferCoordOf(run.start);
  const auto count = ShortOf(static_cast<int>(cells.size()));
  SMALL_RECT region{first.X, first.Y, ShortOf(first.X + count - 1), first.Y};
  return WriteConsoleOutputW(output_.Get(), cells.data(), COORD{count, 1}, COORD{0, 0}, &region) !=
         0;
}

// The blanks of an erase all have one attribute.
bool ConsolePort::EraseRun(const CellRun& run) {
  if (run.cells.empty()) return true;
  const COORD first = BufferCoordOf(run.start);
  const auto count = static_cast<DWORD>(run.cells.size());
  const WORD attribute = ConsoleAttributeOf(run.cells.front().attribute, start_attribute_);
  DWORD done = 0;
  return FillConsoleOutputCharacterW(output_.Get(), L' ', count, first, &done) &&
         FillConsoleOutputAttribute(output_.Get(), attribute, count, first, &done);
}

bool ConsolePort::PlaceCursor(Position at) {
  return SetConsoleCursorPosition(output_.Get(), BufferCoordOf(at)) != 0;
}

bool ConsolePort::IsConsoleThere() const {
  DWORD mode = 0;
  return GetConsoleMode(output_.Get(), &mode) != 0;
}

// The screen keeps the size found at start; only where it lies in the buffer follows the window.
void ConsolePort::FollowWindow() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_.Get(), &info)) return;
  const ScreenSize size = Size();
  window_ = SMALL_RECT{info.srWindow.Left, info.srWindow.Top,
                       ShortOf(info.srWindow.Left + size.columns - 1),
                       ShortOf(info.srWindow.Top + size.rows - 1)};
  buffer_columns_ = info.dwSize.X;
  PriceWindow();
}

COORD ConsolePort::BufferCoordOf(Position at) const {
  return COORD{ShortOf(window_.Left + at.column - 1), ShortOf(window_.Top + at.row - 1)};
}

// The break event comes first, so that a break wins over keys waiting beside it. A change of the
// window's size may have moved or reflowed what the buffer shows: the caller draws it all again.
KeyInput ConsolePort::ReadKeys() {
  const std::array<HANDLE, 2> waited{wake_event_.Get(), input_.Get()};
  for (;;) {
    if (std::exchange(resized_, false)) {
      FollowWindow();
      return KeyInput{InputStatus::kResumed, {}};
    }
    const DWORD woken =
        WaitForMultipleObjects(static_cast<DWORD>(waited.size()), waited.data(), FALSE, INFINITE);
    if (woken == WAIT_OBJECT_0) return KeyInput{InputStatus::kInterrupted, {}};
    if (woken != WAIT_OBJECT_0 + 1) return KeyInput{InputStatus::kClosed, {}};
    KeyInput input = ReadAvailableKeys();
    if (input.status != InputStatus::kKeys || !input.keys.empty()) return input;
  }
}

// Only the events already there, so that the read never blocks; a change of the window's size is
// noted, and events of the mouse, the menu and the focus are dropped with the key releases; the
// break key's record stops the read.
KeyInput ConsolePort::ReadAvailableKeys() {
  KeyInput input{InputStatus::kKeys, {}};
  DWORD waiting = 0;
  if (!GetNumberOfConsoleInputEvents(input_.Get(), &waiting)) {
    return KeyInput{InputStatus::kClosed, {}};
  }
  if (waiting == 0) return input;
  std::array<INPUT_RECORD, kRecordsPerRead> records{};
  DWORD read = 0;
  if (!ReadConsoleInputW(input_.Get(), records.data(), std::min(waiting, kRecordsPerRead), &read)) {
    return KeyInput{InputStatus::kClosed, {}};
  }
  for (DWORD i = 0; i < read; ++i) {
    if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) resized_ = true;
    if (records[i].EventType != KEY_EVENT) continue;
    const KeyRecord record = KeyRecordOf(records[i].Event.KeyEvent);
    if (IsBreakKey(record)) return TakeBreakKey();
    const std::vector<PcKey> keys = decoder_.PcKeysOf(record);
    input.keys.insert(input.keys.end(), keys.begin(), keys.end());
  }
  return input;
}

// The same flag as the control event's: where both come for one press, the break check that takes
// the flag ends the program once. The keys around it are the break check's to discard.
KeyInput ConsolePort::TakeBreakKey() {
  break_flag_.Set();
  return KeyInput{InputStatus::kInterrupted, {}};
}

void ConsolePort::DiscardInput() { FlushConsoleInputBuffer(input_.Get()); }

// Keys pressed meanwhile stay in the console's input buffer.
void ConsolePort::Sleep(std::chrono::milliseconds duration) {
  if (duration <= std::chrono::milliseconds::zero()) return;
  ::Sleep(static_cast<DWORD>(duration.count()));
}

}  // namespace console
