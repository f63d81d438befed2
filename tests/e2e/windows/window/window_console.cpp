/*
 * Drives a console window through two channels: commands and answers travel over pipes to a reader
 * program under wine, while keys go through a new xdotool run for each press or text. The
 * constructor starts the reader and waits for its "started" line, which must be consumed before
 * the first command. Answers carry no mark of the command they belong to, so each is read to its
 * end before another is asked for. Waiting is done by polling, as the reader speaks only when
 * asked.
 */
#include "e2e/windows/window/window_console.hpp"

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <string_view>
#include <thread>

namespace testing_support {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kReaderStart = std::chrono::seconds(30);  // wine's first start in a new prefix
// Limits the wait for one line, not for a whole screen of them.
constexpr auto kAnswer = std::chrono::seconds(10);
constexpr auto kXdotool = std::chrono::seconds(15);
constexpr auto kPollStep = std::chrono::milliseconds(20);
constexpr std::size_t kCellDigits = 6;  // four for the character, two for the attribute
constexpr int kHex = 16;

std::string Hex(std::uint8_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

// Six digits make one cell: "00411700421F" gives 'A' with 0x17, then 'B' with 0x1F. A tail shorter
// than six digits is dropped.
std::vector<WindowCell> CellsOf(const std::string& line) {
  std::vector<WindowCell> cells;
  for (std::size_t at = 0; at + kCellDigits <= line.size(); at += kCellDigits) {
    cells.push_back(
        WindowCell{static_cast<char16_t>(std::stoul(line.substr(at, 4), nullptr, kHex)),
                   static_cast<std::uint8_t>(std::stoul(line.substr(at + 4, 2), nullptr, kHex))});
  }
  return cells;
}

// The host's path as wine names it on drive Z:, the host's root.
std::string OnDriveZ(std::string path) {
  for (char& character : path) {
    if (character == '/') character = '\\';
  }
  // The path must be absolute, as its leading slash becomes the drive's root: "/opt/a.exe" gives
  // "Z:\opt\a.exe".
  return "Z:" + path;
}

// The reader insists on exactly these four arguments after its own name, in this order; the last
// is the whole command line it starts.
std::vector<std::string> ReaderCommand(const std::string& title, std::uint8_t start_attribute,
                                       const std::string& directory) {
  return {QUIMBREL_WINE64, QUIMBREL_CONSOLE_READER,       title, Hex(start_attribute),
          directory,       OnDriveZ(QUIMBREL_WINDOWS_EXE)};
}

// A title no earlier window of the run has, some of which may still be closing.
std::string NewTitle() {
  static int windows = 0;
  return "quimbrel-window-test-" + std::to_string(getpid()) + "-" + std::to_string(++windows);
}

ChildProcess::Options ReaderOptions(const WindowWine& wine) {
  ChildProcess::Options options{wine.Environment()};
  options.pipes = true;
  return options;
}

}  // namespace

std::u16string WindowScreen::RowText(int row) const {
  std::u16string text;
  if (row < 1 || row > static_cast<int>(rows.size())) return text;
  for (const WindowCell& cell : rows[static_cast<std::size_t>(row - 1)]) text += cell.character;
  return text;
}

WindowCell WindowScreen::Cell(int column, int row) const {
  // A place outside the window gives a default cell, a blank with attribute 0.
  if (row < 1 || row > static_cast<int>(rows.size())) return {};
  const std::vector<WindowCell>& cells = rows[static_cast<std::size_t>(row - 1)];
  if (column < 1 || column > static_cast<int>(cells.size())) return {};
  return cells[static_cast<std::size_t>(column - 1)];
}

WindowConsole::WindowConsole(const WindowWine& wine, std::uint8_t start_attribute,
                             const std::string& directory)
    : environment_(wine.Environment()),
      title_(NewTitle()),
      reader_(ReaderCommand(title_, start_attribute, directory), ReaderOptions(wine)) {
  // A "failed ..." line and a wait that runs out both leave this false.
  started_ = reader_.ReadLine(kReaderStart) == std::optional<std::string>("started");
}

std::optional<WindowScreen> WindowConsole::Screen() {
  if (!reader_.Write("screen\n")) return std::nullopt;
  const std::optional<std::string> cursor = reader_.ReadLine(kAnswer);
  WindowScreen screen;
  // Both numbers must be read, so the reader's "unreadable" answer counts as no screen.
  if (!cursor || std::sscanf(cursor->c_str(), "cursor %d %d", &screen.cursor_column,
                             &screen.cursor_row) != 2) {
    return std::nullopt;
  }
  for (std::optional<std::string> line = reader_.ReadLine(kAnswer); line && *line != "end";
       line = reader_.ReadLine(kAnswer)) {
    screen.rows.push_back(CellsOf(*line));
  }
  return screen;
}

bool WindowConsole::WaitFor(const std::function<bool(const WindowScreen&)>& shows,
                            std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // The screen is looked at once even with a timeout of zero, and a failed reading counts as not
  // yet.
  do {
    const std::optional<WindowScreen> screen = Screen();
    if (screen && shows(*screen)) return true;
    std::this_thread::sleep_for(kPollStep);
  } while (Clock::now() < deadline);
  return false;
}

std::optional<std::uint8_t> WindowConsole::TextAttribute() {
  if (!reader_.Write("pen\n")) return std::nullopt;
  const std::optional<std::string> answer = reader_.ReadLine(kAnswer);
  // "pen 17" gives 0x17.
  if (!answer || !answer->starts_with("pen ")) return std::nullopt;
  return static_cast<std::uint8_t>(std::stoul(answer->substr(4), nullptr, 16));
}

std::optional<int> WindowConsole::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  do {
    // The reader answers at once with "running" or "exited CODE", so a zero timeout asks just
    // once. An empty result means either still running or no answer.
    if (!reader_.Write("exit\n")) return std::nullopt;
    const std::optional<std::string> answer = reader_.ReadLine(kAnswer);
    if (!answer) return std::nullopt;
    if (answer->starts_with("exited ")) return std::stoi(answer->substr(7));
    std::this_thread::sleep_for(kPollStep);
  } while (Clock::now() < deadline);
  return std::nullopt;
}

bool WindowConsole::Press(const std::string& keys) {
  return FocusWindow() && RunXdotool({"key", keys});
}

bool WindowConsole::Type(const std::string& text) {
  return FocusWindow() && RunXdotool({"type", "--delay", "20", text});
}

bool WindowConsole::FocusWindow() {
  // Success is remembered for the window's life; after a failure the next key searches again.
  if (!focused_) {
    focused_ = RunXdotool(
        {"search", "--sync", "--onlyvisible", "--name", title_, "windowfocus", "--sync"});
  }
  return focused_;
}

// xdotool reads the text it types in the locale's encoding: the test's texts are UTF-8.
bool WindowConsole::RunXdotool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), QUIMBREL_XDOTOOL);
  // A copy, so that the locale setting stays out of the stored environment.
  std::vector<std::string> environment = environment_;
  environment.emplace_back("LC_ALL=C.UTF-8");
  return RunToEnd(arguments, ChildProcess::Options{environment}, kXdotool);
}

}  // namespace testing_support
