/*
 * Measures menu programs from outside: bytes sent, time to a frame, processor time, memory and
 * bytes read from the list. Each run starts its program in a `Session`, awaits the first frame,
 * sends keys that are checked against the expected screen, and fills a result struct. Figures from
 * /proc have to be read while the program is alive, whereas the peak memory from its exit report
 * exists only after `End` or `Finish`. `RunInstallSession` and `CountListReadsByTrace` measure
 * list reading in two independent ways over the same configuration steps, shared in
 * `ConfigureEmptyAnswers`.
 */
#include "sessions.hpp"

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "expected_screens.hpp"
#include "frame_capture.hpp"
#include "sample_stats.hpp"
#include "session.hpp"

namespace bench {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kEndLimit{5000};
constexpr off_t kEntryBytes = 57;  // both answers empty
// A key takes a tenth of a millisecond, so each run times several and keeps their median.
constexpr int kKeysPerRun = 5;
// After a key that changes nothing, how long the output must stay silent to count as nothing.
constexpr milliseconds kQuietAfterKey{30};

// The number after `key` in one of the kernel's "key: value" files about the process.
double ReadProcessFigure(pid_t pid, const std::string& file, const std::string& key) {
  const std::string path = "/proc/" + std::to_string(pid) + "/" + file;
  std::ifstream figures(path);
  for (std::string line; std::getline(figures, line);) {
    // The key must open the line and includes its colon. From "VmHWM:    1234 kB" strtod skips the
    // blanks and stops at the unit, giving 1234.
    if (line.rfind(key, 0) == 0) return std::strtod(line.c_str() + key.size(), nullptr);
  }
  throw std::runtime_error("no " + key + " in " + path);
}

// The kernel counts here what read calls returned, whether it came from a disk, the page cache or
// a terminal.
double ReadCharsSoFar(pid_t pid) { return ReadProcessFigure(pid, "io", "rchar:"); }

off_t SizeOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) throw std::runtime_error("cannot stat " + path);
  return status.st_size;
}

// What one traced read returned, as strace prints it after " = "; failures count nothing.
double BytesReturnedBy(const std::string& line) {
  // The last " = " is the one that counts, because the data strace quotes may contain another:
  // `read(3, "a = b", 4096) = 5` gives 5. A failed call shows -1 and becomes 0, as does a line
  // without a result.
  const std::size_t equals = line.rfind(" = ");
  if (equals == std::string::npos) return 0;
  const double value = std::strtod(line.c_str() + equals + 3, nullptr);
  return value > 0 ? value : 0;
}

// Expects the first prompt on screen with the cursor at the start of row 9. It leaves both answers
// empty and the menu showing, which is where the install key is accepted.
void ConfigureEmptyAnswers(Session& session, InstallRun& run) {
  const Frame first =
      session.Answer("a", TextWithCursor({1, 9}, "a", {2, 9}), "echo of a", run.echo_ms[0]);
  run.echo_bytes[0] = static_cast<double>(first.bytes.size());
  const Frame second =
      session.Answer("b", TextWithCursor({1, 9}, "ab", {3, 9}), "echo of b", run.echo_ms[1]);
  run.echo_bytes[1] = static_cast<double>(second.bytes.size());
  double ignored = 0;
  // Both deletes go out together, so only their final state is tested: two blanks over "ab" and
  // the cursor back at column 1. The Enter that follows then gives an empty answer.
  session.Answer("\x7f\x7f", TextWithCursor({1, 9}, "  ", {1, 9}), "erasing", ignored);
  session.Answer("\r", TextWithCursor({1, 10}, kModulePrompt, {1, 11}), "second prompt", ignored);
  session.Answer("\r", TextWithCursor({1, 12}, kConfirmQuestion, {1, 13}), "confirmation", ignored);
  session.Answer("y", ShowsOnlyMenu, "menu after configuring", ignored);
}

}  // namespace

MenuRun RunMenuSession(const std::vector<std::string>& argv, const std::string& directory) {
  Session session(argv, directory);
  MenuRun run;
  const Frame first = session.Await(MenuFrameDone, argv[0] + ": first menu frame");
  run.first_bytes = static_cast<double>(first.bytes.size());
  run.first_frame = first.bytes;
  run.first_ms = MillisecondsBetween(session.process().started(), first.last_byte);
  // Checked before any key is sent, so it judges the first frame alone.
  run.colours_right = MenuInColours(session.screen());
  std::vector<double> times, processor_times;
  for (int key = 0; key < kKeysPerRun; ++key) {
    const KeyHandling handled = session.Handle("x", argv[0] + ": key x", kQuietAfterKey);
    if (!ShowsMenu(session.screen())) {
      throw std::runtime_error(argv[0] + ": no menu after x: \"" +
                               EscapeBytes(handled.frame.bytes) + "\"");
    }
    times.push_back(handled.ms_to_wait);
    processor_times.push_back(handled.cpu_us);
    // The byte figure is the largest over the keys, but the output kept is the last key's, so the
    // two can come from different keys.
    run.key_bytes = std::max(run.key_bytes, static_cast<double>(handled.frame.bytes.size()));
    run.key_output = handled.frame.bytes;
  }
  // A single disturbed key does not move the median: 0.1, 0.1, 0.1, 0.2 and 5 ms give 0.1.
  run.key_ms = Summarise(times).median;
  run.key_cpu_us = Summarise(processor_times).median;
  // Has to precede q, since the process's status is gone once it has ended and been waited for.
  run.high_water_kib = ReadProcessFigure(session.process().pid(), "status", "VmHWM:");
  session.process().Send("q");
  const ExitReport end = session.End(kEndLimit);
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
  // Read after the configuration, so the keys typed for it are not counted. If the figure goes
  // from 5000 to 5401 over the install, the list accounts for 400 bytes and the key for one.
  const double read_before = ReadCharsSoFar(session.process().pid());
  session.Answer("I", TextWithCursor({33, 16}, kInstalled, {1, 17}), "INSTALLED", run.install_ms);
  // The one key typed during the step is the only byte read from the terminal.
  run.list_bytes_read = ReadCharsSoFar(session.process().pid()) - read_before - 1;
  // Ends the program without waiting for the pause after "INSTALLED". The exit report is ignored
  // because a signal is the expected end, and the list's size is compared only afterwards.
  session.process().Signal(SIGTERM);
  session.process().Finish(kEndLimit);
  if (SizeOf(list_path) != size_before + kEntryBytes) {
    throw std::runtime_error("the list did not grow by one entry: " + list_path);
  }
  return run;
}

ReferenceRun RunReferenceSession(const std::vector<std::string>& argv,
                                 const std::string& directory) {
  Session session(argv, directory);
  ReferenceRun run;
  // Looks for the text at any position, as this program's layout is not the installer's; the
  // frame's bytes are not needed.
  const auto shows_quit = [](const ScreenMirror& screen, std::string_view) {
    return ShowsAnywhere(screen, "(Q) Quit");
  };
  const Frame first = session.Await(shows_quit, argv[0] + ": first frame",
                                    CaptureLimits{milliseconds(100), milliseconds(5000)});
  run.first_bytes = static_cast<double>(first.bytes.size());
  run.first_ms = MillisecondsBetween(session.process().started(), first.last_byte);
  session.process().Signal(SIGTERM);
  run.max_rss_kib = static_cast<double>(session.process().Finish(kEndLimit).max_rss_kib);
  return run;
}

double CountListReadsByTrace(const std::string& strace, const std::string& installer,
                             const std::string& directory, const std::string& list_path) {
  // The suffix is added to the directory's own name, so "/tmp/run" gives "/tmp/run.reads.trace",
  // beside the directory and not in it.
  const std::string trace_path = directory + ".reads.trace";
  // Writing the trace to a file keeps it off the terminal, where it would spoil the screens being
  // tested. `-P` limits it to calls on the list, `-f` follows child processes too, and `--` ends
  // strace's own options.
  Session session({strace, "-f", "-qq", "-o", trace_path, "-e",
                   "trace=read,pread64,readv,preadv,preadv2", "-P", list_path, "--", installer},
                  directory);
  // Needed only as a place for the echo figures, which are dropped: times under strace would not
  // be comparable.
  InstallRun run;
  double ignored = 0;
  session.Await(MenuFrameDone, "first menu frame under strace");
  session.Answer("C", TextWithCursor({1, 8}, kHostPrompt, {1, 9}), "first prompt", ignored);
  ConfigureEmptyAnswers(session, run);
  session.Answer("I", TextWithCursor({33, 16}, kInstalled, {1, 17}), "INSTALLED", ignored);
  session.process().Send("q");  // read once the pause after the install is over
  // The trace is opened only after strace has ended, so that its last lines are in the file.
  session.process().Finish(milliseconds(10000));
  std::ifstream trace(trace_path);
  double total = 0;
  for (std::string line; std::getline(trace, line);) {
    // Reads returning 4096, 904 and 0 add up to 5000; the final 0 is the end of the file.
    total += BytesReturnedBy(line);
  }
  std::remove(trace_path.c_str());
  return total;
}

}  // namespace bench
