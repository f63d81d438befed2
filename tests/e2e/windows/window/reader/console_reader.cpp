// The window test's reader: a Windows program that makes a console of its own (under wine without
// a terminal, one that draws a window), paints it in the start colours given, as the command
// prompt's `color` command does, starts the program under test in it, and then answers commands
// on its standard input, one a line:
//
//   screen  the window's cells and cursor: "cursor COLUMN ROW", then one line a row of the
//           window, each cell as four hexadecimal digits of its UTF-16 character and two of its
//           attribute's colours, then "end"
//   exit    "running", or "exited CODE" once the program has ended
//   pen     "pen XX": the text attribute that output written now takes, its colours in two
//           hexadecimal digits
//
// Usage: console_reader TITLE ATTRIBUTE DIRECTORY COMMAND-LINE (ATTRIBUTE in hexadecimal; TITLE
// names the window, for the test to find it among others). It ends the program when its standard
// input ends.

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr WORD kColourBits = 0xFF;
constexpr int kUsageExitCode = 2;
constexpr int kFailureExitCode = 3;

HANDLE g_commands = INVALID_HANDLE_VALUE;
HANDLE g_answers = INVALID_HANDLE_VALUE;

void Answer(const std::string& text) {
  DWORD written = 0;
  const std::string line = text + "\n";
  WriteFile(g_answers, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

int Fail(const std::string& what) {
  Answer("failed " + what + " " + std::to_string(GetLastError()));
  return kFailureExitCode;
}

HANDLE OpenScreen() {
  return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// Every cell of the buffer in `attribute`, which also colours the text written next.
bool PaintScreen(HANDLE screen, WORD attribute) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) return false;
  const auto cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  return FillConsoleOutputAttribute(screen, attribute, cells, COORD{0, 0}, &done) &&
         SetConsoleTextAttribute(screen, attribute);
}

std::string HexOf(unsigned value, int digits) {
  std::vector<char> text(static_cast<std::size_t>(digits) + 1);
  std::snprintf(text.data(), text.size(), "%0*X", digits, value);
  return std::string(text.data());
}

std::string RowOf(HANDLE screen, const SMALL_RECT& window, SHORT row) {
  const SHORT width = static_cast<SHORT>(window.Right - window.Left + 1);
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(width));
  SMALL_RECT region{window.Left, row, window.Right, row};
  if (!ReadConsoleOutputW(screen, cells.data(), COORD{width, 1}, COORD{0, 0}, &region)) {
    return "unreadable";
  }
  std::string line;
  for (const CHAR_INFO& cell : cells) {
    line += HexOf(cell.Char.UnicodeChar, 4) + HexOf(cell.Attributes & kColourBits, 2);
  }
  return line;
}

void AnswerScreen(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) {
    Answer("unreadable");
    return;
  }
  const SMALL_RECT window = info.srWindow;
  Answer("cursor " + std::to_string(info.dwCursorPosition.X - window.Left + 1) + " " +
         std::to_string(info.dwCursorPosition.Y - window.Top + 1));
  for (SHORT row = window.Top; row <= window.Bottom; ++row) {
    Answer(RowOf(screen, window, row));
  }
  Answer("end");
}

void AnswerPen(HANDLE screen) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(screen, &info)) {
    Answer("unreadable");
    return;
  }
  Answer("pen " + HexOf(info.wAttributes & kColourBits, 2));
}

void AnswerExit(HANDLE program) {
  DWORD code = 0;
  if (WaitForSingleObject(program, 0) != WAIT_OBJECT_0 || !GetExitCodeProcess(program, &code)) {
    Answer("running");
    return;
  }
  Answer("exited " + std::to_string(code));
}

// The commands, until the standard input ends.
void Serve(HANDLE screen, HANDLE program) {
  std::string pending;
  std::vector<char> chunk(256);
  DWORD got = 0;
  while (ReadFile(g_commands, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) &&
         got > 0) {
    pending.append(chunk.data(), got);
    for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      const std::string command = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (command == "screen") AnswerScreen(screen);
      if (command == "exit") AnswerExit(program);
      if (command == "pen") AnswerPen(screen);
    }
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Kept before the console is made: making it points the standard handles at it.
  g_commands = GetStdHandle(STD_INPUT_HANDLE);
  g_answers = GetStdHandle(STD_OUTPUT_HANDLE);
  if (argc != 5) return kUsageExitCode;
  const auto attribute = static_cast<WORD>(std::wcstoul(argv[2], nullptr, 16));
  FreeConsole();
  if (!AllocConsole()) return Fail("AllocConsole");
  SetConsoleTitleW(argv[1]);
  const HANDLE screen = OpenScreen();
  if (screen == INVALID_HANDLE_VALUE || !PaintScreen(screen, attribute)) return Fail("paint");
  std::wstring command_line = argv[4];
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, argv[3],
                      &startup, &started)) {
    return Fail("CreateProcessW");
  }
  Answer("started");
  Serve(screen, started.hProcess);
  TerminateProcess(started.hProcess, kFailureExitCode);
  return 0;
}
