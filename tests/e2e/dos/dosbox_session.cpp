/*
 * Runs DOS programs in an emulator on a private temporary directory, sends them keys, and reads
 * back their text screen and exit code. The constructor lays out the directory and copies the
 * programs in; `Start` then writes the batch file and configuration and launches DOSBox, so a test
 * adds its own files between the two. Afterwards keys travel through xdotool to the focused
 * window, while results come back as host files: screenshots in `captures_` and the exit code on
 * drive C. Both are polled against deadlines, because the emulator gives no signal when a file is
 * ready.
 */
#include "e2e/dos/dosbox_session.hpp"

#include <stdlib.h>

#include <algorithm>
#include <sstream>
#include <system_error>
#include <thread>

#include "support/file_bytes.hpp"

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto kWindow = std::chrono::seconds(30);
constexpr auto kXdotool = std::chrono::seconds(15);
// Must stay well below `kCapture`: 15 s at 1.5 s a try allows about ten presses.
constexpr auto kCaptureKeyAgain = std::chrono::milliseconds(1500);
constexpr auto kCapture = std::chrono::seconds(15);
constexpr auto kCompleteFile = std::chrono::seconds(2);
constexpr auto kCursorSeen = std::chrono::seconds(3);
constexpr auto kPollStep = std::chrono::milliseconds(10);
constexpr auto kStopGrace = std::chrono::seconds(3);
constexpr int kHighestExitCode = 255;
constexpr int kCellWidth = 8;
constexpr std::string_view kExitFile = "EXIT.TXT";

fs::path MakeDirectory() {
  // `mkdtemp` writes the chosen name over the six X's, so the string has to be a modifiable one.
  // An empty path stands for failure, which the constructor, the destructor and `Start` each test.
  std::string name = (fs::temp_directory_path() / "quimbrel-dosbox-XXXXXX").string();
  if (mkdtemp(name.data()) == nullptr) return {};
  return name;
}

void CopyInto(const fs::path& from, const fs::path& directory) {
  std::error_code ignored;
  fs::copy(from, directory / from.filename(), fs::copy_options::overwrite_existing, ignored);
}

// The host's files of `directory` in the order of their names: DOSBox numbers its captures
// upwards, so the newest comes last.
std::vector<fs::path> FilesIn(const fs::path& directory) {
  std::vector<fs::path> files;
  std::error_code ignored;
  // With the error code, a directory that cannot be opened gives an empty list instead of an
  // exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, ignored)) {
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void RemoveFiles(const std::vector<fs::path>& files) {
  std::error_code ignored;
  for (const fs::path& file : files) fs::remove(file, ignored);
}

// The cells (from 0) whose pixels differ between two captures of the same size.
std::vector<int> DifferingCells(const CaptureImage& first, const CaptureImage& second,
                                int cell_height) {
  std::vector<int> cells;
  const int columns = first.width / kCellWidth;
  for (int y = 0; y < first.height; ++y) {
    for (int x = 0; x < first.width; ++x) {
      if (first.At(x, y) == second.At(x, y)) continue;
      // Cells are numbered row by row. In a 640-pixel-wide capture with 16-pixel cells, pixel (17,
      // 35) lies in column 2 of row 2, so it gives 2 * 80 + 2 = 162.
      const int cell = (y / cell_height) * columns + x / kCellWidth;
      // Each cell is listed once however many of its pixels differ, so that `Screen` can take a
      // size of 1 to mean a single changed cell.
      if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
    }
  }
  return cells;
}

// The screen of two captures that differ only in the cursor's cell: that cell as the capture
// without the cursor shows it, a glyph where the other shows none.
DosScreen MergeCursor(DosScreen first, const DosScreen& second, int cell) {
  auto& cursor_cell = first.cells[static_cast<std::size_t>(cell)];
  const DosCell& other = second.cells[static_cast<std::size_t>(cell)];
  // The cursor drawn over a glyph can make it unreadable, and over a blank it can pass for a glyph
  // of its own. So `second` wins when `first` cannot be read, or when `second` shows one plain
  // colour; otherwise the cell of `first` stands.
  if (cursor_cell.character == kUnreadable ||
      (other.character != kUnreadable && other.foreground == kNoPaletteColour)) {
    cursor_cell = other;
  }
  // Cell numbers start at 0 but screen positions at 1: cell 162 of 80 columns is column 3, row 3.
  first.cursor_column = cell % first.columns + 1;
  first.cursor_row = cell / first.columns + 1;
  return first;
}

}  // namespace

DosBoxSession::DosBoxSession(DosBoxSetup setup)
    : setup_(std::move(setup)), directory_(MakeDirectory()) {
  if (directory_.empty()) return;
  drive_c_ = directory_ / "c";
  // A drive D named by the setup lies outside `directory_`, so the destructor leaves its files in
  // place.
  drive_d_ = setup_.drive_d.empty() ? directory_ / "d" : setup_.drive_d;
  captures_ = directory_ / "captures";
  fs::create_directories(drive_c_);
  fs::create_directories(drive_d_);
  fs::create_directories(captures_);
  CopyInto(QUIMBREL_DOS_EXE, drive_c_);
  for (const fs::path& program : FilesIn(QUIMBREL_DOS_PROGRAMS)) CopyInto(program, drive_c_);
}

DosBoxSession::~DosBoxSession() {
  // DOSBox has to be gone before its directory is removed, as it may still be writing captures or
  // files on its drives.
  if (dosbox_) dosbox_->Stop(kStopGrace);
  dosbox_.reset();
  std::error_code ignored;
  if (!directory_.empty()) fs::remove_all(directory_, ignored);
}

bool DosBoxSession::Start(const std::string& display) {
  if (directory_.empty()) {
    failure_ = "no directory of its own under " + fs::temp_directory_path().string();
    return false;
  }
  display_ = display;
  WriteBatchFile();
  WriteConfiguration();
  ChildProcess::Options options;
  options.environment = {"DISPLAY=" + display_, "SDL_AUDIODRIVER=dummy"};
  dosbox_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{QUIMBREL_DOSBOX, "-conf", (directory_ / "dosbox.conf").string()},
      options);
  if (!dosbox_->Started()) {
    failure_ = std::string("could not start ") + QUIMBREL_DOSBOX;
    return false;
  }
  if (!FocusWindow()) {
    // The 30 s in this text repeats `kWindow`; change both together.
    failure_ = "no DOSBox window on display " + display_ + " within 30 s";
    return false;
  }
  return true;
}

// The exit code is read as ERRORLEVEL, one test a line: each sets E, and E is written once,
// because DOSBox's shell opens a redirection even where the IF is false. The batch file is run
// by its full path, and names every file by its full path, as its commands may change the
// current drive and directory.
void DosBoxSession::WriteBatchFile() const {
  std::ostringstream batch;
  batch << "@ECHO OFF\r\nSET E=0\r\n";
  for (const std::string& command : setup_.commands) batch << command << "\r\n";
  // `IF ERRORLEVEL n` holds for every code of n or more, so the tests must ascend: code 3 sets E
  // to 1, 2 and then 3, and later tests fail. Code 0 passes none and keeps the initial E=0. The
  // tests come before the `afterwards` commands, whose own exit codes would replace the one
  // wanted.
  for (int code = 1; code <= kHighestExitCode; ++code) {
    batch << "IF ERRORLEVEL " << code << " SET E=" << code << "\r\n";
  }
  for (const std::string& command : setup_.afterwards) batch << command << "\r\n";
  batch << "ECHO %E% >C:\\" << kExitFile << "\r\nC:\\HOLD.COM\r\n";
  WriteBytes(drive_c_ / "RUN.BAT", batch.str());
}

void DosBoxSession::WriteConfiguration() const {
  std::ostringstream conf;
  // The `captures` path must be the directory that `WaitForCaptureFile` polls. Fixed cycles keep
  // the emulated speed from adapting to the host's load. In the autoexec section the mounts come
  // first, since RUN.BAT is on the mounted drive C.
  conf << "[sdl]\nfullscreen=false\noutput=surface\nautolock=false\n"
       << "[dosbox]\nmachine=" << setup_.machine << "\ncaptures=" << captures_.string()
       << "\nmemsize=4\n"
       << "[render]\nframeskip=0\naspect=false\nscaler=none\n"
       << "[cpu]\ncore=normal\ncputype=386\ncycles=fixed 20000\n"
       << "[mixer]\nnosound=true\n"
       << "[midi]\nmpu401=none\nmididevice=none\n"
       << "[sblaster]\nsbtype=none\n[gus]\ngus=false\n"
       << "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
       << "[joystick]\njoysticktype=none\n"
       << "[dos]\nkeyboardlayout=none\n"
       << "[autoexec]\n@ECHO OFF\nMOUNT C " << drive_c_.string() << "\nMOUNT D "
       << drive_d_.string() << "\nC:\nC:\\RUN.BAT\n";
  WriteBytes(directory_ / "dosbox.conf", conf.str());
}

// Without a window manager X sends keys to the window under the pointer unless one is focused.
bool DosBoxSession::FocusWindow() {
  return RunXdotool(
      {"search", "--sync", "--onlyvisible", "--name", "^DOSBox", "windowfocus", "--sync"}, kWindow);
}

bool DosBoxSession::RunXdotool(std::vector<std::string> arguments,
                               std::chrono::milliseconds timeout) const {
  arguments.insert(arguments.begin(), QUIMBREL_XDOTOOL);
  ChildProcess::Options options;
  // The locale makes xdotool decode the text it types as UTF-8, whatever the host's own setting.
  options.environment = {"DISPLAY=" + display_, "LC_ALL=C.UTF-8"};
  return RunToEnd(arguments, options, timeout);
}

bool DosBoxSession::Press(const std::string& keys) { return RunXdotool({"key", keys}, kXdotool); }

bool DosBoxSession::Type(const std::string& text) {
  // At 40 ms a key, the 15 s limit leaves room for at most 375 characters in one call.
  return RunXdotool({"type", "--delay", "40", text}, kXdotool);
}

// The capture key can be lost while DOSBox starts: it is sent again until a file comes.
std::optional<fs::path> DosBoxSession::WaitForCaptureFile() {
  const auto deadline = Clock::now() + kCapture;
  while (Clock::now() < deadline) {
    if (!Press("ctrl+F5")) return std::nullopt;
    const auto again = Clock::now() + kCaptureKeyAgain;
    while (Clock::now() < again) {
      const std::vector<fs::path> files = FilesIn(captures_);
      // Any file counts as the answer, so the directory must be empty beforehand; `Capture` sees
      // to that. The file may still be incomplete when it is returned.
      if (!files.empty()) return files.back();
      std::this_thread::sleep_for(kPollStep);
    }
  }
  return std::nullopt;
}

std::optional<CaptureImage> DosBoxSession::Capture() {
  RemoveFiles(FilesIn(captures_));
  const std::optional<fs::path> file = WaitForCaptureFile();
  if (!file) return std::nullopt;
  const auto deadline = Clock::now() + kCompleteFile;
  std::optional<CaptureImage> image;
  // The file is listed as soon as DOSBox creates it, so reading is retried until it parses or 2 s
  // have passed; in the latter case the result is empty.
  while (!(image = ReadCapture(*file)) && Clock::now() < deadline) {
    std::this_thread::sleep_for(kPollStep);
  }
  // A key sent twice can leave a second file, which is removed here too.
  RemoveFiles(FilesIn(captures_));
  return image;
}

std::optional<DosScreen> DosBoxSession::Screen(const GlyphAtlas& atlas) {
  std::optional<CaptureImage> last = Capture();
  if (!last) return std::nullopt;
  const auto deadline = Clock::now() + kCursorSeen;
  while (Clock::now() < deadline) {
    std::optional<CaptureImage> next = Capture();
    if (!next) return std::nullopt;
    // A change of video mode alters the size, and cells can be compared only between equal sizes,
    // so the comparison starts afresh from the newer capture.
    if (next->width != last->width || next->height != last->height) {
      last = std::move(next);
      continue;
    }
    const std::vector<int> cells = DifferingCells(*last, *next, atlas.CellHeight());
    // No differing cell means both captures caught the same blink phase or no cursor is shown;
    // several mean the screen was still changing. Either way the newer capture becomes the base
    // for the next try, so a screen with a hidden cursor takes the full `kCursorSeen`.
    if (cells.size() == 1) return MergeCursor(atlas.Read(*last), atlas.Read(*next), cells[0]);
    last = std::move(next);
  }
  return atlas.Read(*last);
}

bool DosBoxSession::WaitFor(const GlyphAtlas& atlas,
                            const std::function<bool(const DosScreen&)>& shows,
                            std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // The screen is read at least once, even with a zero timeout. The deadline is checked only
  // between readings, so a slow reading can run past it. A failed capture counts as not yet shown.
  do {
    const std::optional<DosScreen> screen = Screen(atlas);
    if (screen && shows(*screen)) return true;
  } while (Clock::now() < deadline);
  return false;
}

std::optional<int> DosBoxSession::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  do {
    const std::string written = ReadBytes(drive_c_ / kExitFile);
    // The redirection creates the file before its text is there, so the line end is awaited:
    // without it, 255 might be read as 25. `stoi` stops at the space that ECHO writes after the
    // number.
    if (written.find('\n') != std::string::npos) return std::stoi(written);
    std::this_thread::sleep_for(kPollStep);
  } while (Clock::now() < deadline);
  return std::nullopt;
}

}  // namespace testing_support
