#include "sessions.hpp"

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "frame_capture.hpp"
#include "pty_process.hpp"
#include "sample_stats.hpp"
#include "screen_mirror.hpp"

namespace bench {
namespace {

using std::chrono::milliseconds;

struct ScreenText {
  Position at;
  std::string_view text;
  int colour;
};

const std::array<ScreenText, 6> kMenuRows = {{
    {{23, 8}, "The Quimbrel Manipulation Menu", 5},
    {{22, 9}, "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=", 10},
    {{31, 11}, "(C) Configure", 2},
    {{31, 12}, "(I) Install", 2},
    {{31, 13}, "(U) Uninstall", 2},
    {{31, 14}, "(Q) Quit", 2},
}};

constexpr Position kMenuCursor{1, 15};
constexpr std::string_view kHostPrompt =
    "Enter the directory that your VURN game resides in (don't include the '\\')";
constexpr std::string_view kModulePrompt =
    "Enter the directory that The Quimbrel resides in (don't include the '\\')";
constexpr std::string_view kConfirmQuestion = "Are both of these correct?";
constexpr std::string_view kInstalled = "INSTALLED";
constexpr milliseconds kEndLimit{5000};
constexpr off_t kEntryBytes = 57;  // both answers empty
// A redraw takes a tenth of a millisecond, so each run times several and keeps their median.
constexpr int kRedrawsPerRun = 5;

bool ShowsText(const ScreenMirror& screen, Position at, std::string_view text) {
  return screen.Text(at, static_cast<int>(text.size())) == text;
}

bool ShowsMenu(const ScreenMirror& screen) {
  for (const ScreenText& row : kMenuRows) {
    if (!ShowsText(screen, row.at, row.text)) return false;
  }
  return screen.Cursor() == kMenuCursor;
}

bool MenuInColours(const ScreenMirror& screen) {
  for (const ScreenText& row : kMenuRows) {
    if (screen.Foreground(row.at) != row.colour) return false;
  }
  return true;
}

// A frame of the menu: drawn anew since the capture began, complete, and the cursor parked.
bool MenuFrameDone(const ScreenMirror& screen, std::string_view seen) {
  return seen.find("(Q) Quit") != std::string_view::npos && ShowsMenu(screen);
}

FrameTest TextWithCursor(Position at, std::string_view text, Position cursor) {
  return [=](const ScreenMirror& screen, std::string_view) {
    return ShowsText(screen, at, text) && screen.Cursor() == cursor;
  };
}

bool ShowsAnywhere(const ScreenMirror& screen, std::string_view text) {
  for (int row = 1; row <= 25; ++row) {
    if (screen.Text(Position{1, row}, 80).find(text) != std::string::npos) return true;
  }
  return false;
}

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The number after `key` in one of the kernel's "key: value" files about the process.
double ReadProcessFigure(pid_t pid, const std::string& file, const std::string& key) {
  const std::string path = "/proc/" + std::to_string(pid) + "/" + file;
  std::ifstream figures(path);
  for (std::string line; std::getline(figures, line);) {
    if (line.rfind(key, 0) == 0) return std::strtod(line.c_str() + key.size(), nullptr);
  }
  throw std::runtime_error("no " + key + " in " + path);
}

double ReadCharsSoFar(pid_t pid) { return ReadProcessFigure(pid, "io", "rchar:"); }

off_t SizeOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) throw std::runtime_error("cannot stat " + path);
  return status.st_size;
}

// What one traced read returned, as strace prints it after " = "; failures count nothing.
double BytesReturnedBy(const std::string& line) {
  const std::size_t equals = line.rfind(" = ");
  if (equals == std::string::npos) return 0;
  const double value = std::strtod(line.c_str() + equals + 3, nullptr);
  return value > 0 ? value : 0;
}

struct Session {
  PtyProcess process;
  ScreenMirror screen;

  Session(const std::vector<std::string>& argv, const std::string& directory)
      : process(argv, directory), screen([this](std::string_view reply) { process.Send(reply); }) {}

  // Waits for the frame; when it does not come, the message also tells how the program ended.
  Frame Await(const FrameTest& test, const std::string& what, CaptureLimits limits = {}) {
    try {
      return CaptureFrame(process, screen, test, what, limits);
    } catch (const std::runtime_error& missing) {
      process.Signal(SIGKILL);
      const ExitReport end = process.Finish(kEndLimit);
      throw std::runtime_error(std::string(missing.what()) +
                               (end.exited ? "; exit code " : "; signal ") +
                               std::to_string(end.code));
    }
  }

  // Sends `keys` and returns the bytes and time of what the program answers, up to the frame.
  Frame Answer(std::string_view keys, const FrameTest& test, const std::string& what,
               double& milliseconds_taken) {
    const Clock::time_point sent = process.Send(keys);
    Frame frame = Await(test, what);
    milliseconds_taken = MillisecondsBetween(sent, frame.last_byte);
    return frame;
  }
};

void ConfigureEmptyAnswers(Session& session, InstallRun& run) {
  const Frame first =
      session.Answer("a", TextWithCursor({1, 9}, "a", {2, 9}), "echo of a", run.echo_ms[0]);
  run.echo_bytes[0] = static_cast<double>(first.bytes.size());
  const Frame second =
      session.Answer("b", TextWithCursor({1, 9}, "ab", {3, 9}), "echo of b", run.echo_ms[1]);
  run.echo_bytes[1] = static_cast<double>(second.bytes.size());
  double ignored = 0;
  session.Answer("\x7f\x7f", TextWithCursor({1, 9}, "  ", {1, 9}), "erasing", ignored);
  session.Answer("\r", TextWithCursor({1, 10}, kModulePrompt, {1, 11}), "second prompt", ignored);
  session.Answer("\r", TextWithCursor({1, 12}, kConfirmQuestion, {1, 13}), "confirmation", ignored);
  session.Answer("y", MenuFrameDone, "menu after configuring", ignored);
}

}  // namespace

MenuRun RunMenuSession(const std::vector<std::string>& argv, const std::string& directory) {
  Session session(argv, directory);
  MenuRun run;
  const Frame first = session.Await(MenuFrameDone, argv[0] + ": first menu frame");
  run.first_bytes = static_cast<double>(first.bytes.size());
  run.first_frame = first.bytes;
  run.first_ms = MillisecondsBetween(session.process.started(), first.last_byte);
  run.colours_right = MenuInColours(session.screen);
  std::vector<double> redraw_times;
  for (int key = 0; key < kRedrawsPerRun; ++key) {
    double taken = 0;
    const Frame redraw = session.Answer("x", MenuFrameDone, argv[0] + ": redraw", taken);
    redraw_times.push_back(taken);
    run.redraw_bytes = std::max(run.redraw_bytes, static_cast<double>(redraw.bytes.size()));
    run.redraw = redraw.bytes;
  }
  run.redraw_ms = Summarise(redraw_times).median;
  run.high_water_kib = ReadProcessFigure(session.process.pid(), "status", "VmHWM:");
  session.process.Send("q");
  const ExitReport end = session.process.Finish(kEndLimit);
  if (!end.exited || end.code != 0) throw std::runtime_error(argv[0] + ": q did not end with 0");
  run.max_rss_kib = static_cast<double>(end.max_rss_kib);
  return run;
}

InstallRun RunInstallSession(const std::vector<std::string>& argv, const std::string& directory,
                             const std::string& list_path) {
  const off_t size_before = SizeOf(list_path);
  Session session(argv, directory);
  InstallRun run;
  double ignored = 0;
  session.Await(MenuFrameDone, "first menu frame");
  session.Answer("C", TextWithCursor({1, 8}, kHostPrompt, {1, 9}), "first prompt", ignored);
  ConfigureEmptyAnswers(session, run);
  const double read_before = ReadCharsSoFar(session.process.pid());
  session.Answer("I", TextWithCursor({33, 16}, kInstalled, {1, 17}), "INSTALLED", run.install_ms);
  // The one key typed during the step is the only byte read from the terminal.
  run.list_bytes_read = ReadCharsSoFar(session.process.pid()) - read_before - 1;
  session.process.Signal(SIGTERM);
  session.process.Finish(kEndLimit);
  if (SizeOf(list_path) != size_before + kEntryBytes) {
    throw std::runtime_error("the list did not grow by one entry: " + list_path);
  }
  return run;
}

ReferenceRun RunReferenceSession(const std::vector<std::string>& argv,
                                 const std::string& directory) {
  Session session(argv, directory);
  ReferenceRun run;
  const auto shows_quit = [](const ScreenMirror& screen, std::string_view) {
    return ShowsAnywhere(screen, "(Q) Quit");
  };
  const Frame first = session.Await(shows_quit, argv[0] + ": first frame",
                                    CaptureLimits{milliseconds(100), milliseconds(5000)});
  run.first_bytes = static_cast<double>(first.bytes.size());
  run.first_ms = MillisecondsBetween(session.process.started(), first.last_byte);
  session.process.Signal(SIGTERM);
  run.max_rss_kib = static_cast<double>(session.process.Finish(kEndLimit).max_rss_kib);
  return run;
}

double CountListReadsByTrace(const std::string& strace, const std::string& installer,
                             const std::string& directory, const std::string& list_path) {
  const std::string trace_path = directory + ".reads.trace";
  Session session({strace, "-f", "-qq", "-o", trace_path, "-e",
                   "trace=read,pread64,readv,preadv,preadv2", "-P", list_path, "--", installer},
                  directory);
  InstallRun run;
  double ignored = 0;
  session.Await(MenuFrameDone, "first menu frame under strace");
  session.Answer("C", TextWithCursor({1, 8}, kHostPrompt, {1, 9}), "first prompt", ignored);
  ConfigureEmptyAnswers(session, run);
  session.Answer("I", TextWithCursor({33, 16}, kInstalled, {1, 17}), "INSTALLED", ignored);
  session.process.Send("q");  // read once the pause after the install is over
  session.process.Finish(milliseconds(10000));
  std::ifstream trace(trace_path);
  double total = 0;
  for (std::string line; std::getline(trace, line);) {
    total += BytesReturnedBy(line);
  }
  std::remove(trace_path.c_str());
  return total;
}

}  // namespace bench
