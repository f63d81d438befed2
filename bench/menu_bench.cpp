// Measures the installer's menu, line editor, screens and install step against the least a
// terminal program can do, in paired runs in a pseudo-terminal, and prints the figures as tables.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_run.hpp"
#include "machine_facts.hpp"
#include "module_lists.hpp"
#include "screen_sessions.hpp"
#include "sessions.hpp"

namespace bench {
namespace {

constexpr int kShortIterations = 3;
constexpr off_t kSmallList = 1024;
constexpr off_t kMediumList = off_t{1} << 20;
// Shifted as off_t, the type of a file size: 1 GiB is 1073741824 bytes.
constexpr off_t kLargeList = off_t{1} << 30;

void PrintUsage() {
  std::cout << "usage: menu_bench [--short] [--iterations N] [--installer PATH] [--floor PATH]"
               " [--menu-only]\n"
               "  --short      "
            << kShortIterations
            << " iterations, to show the benchmark works\n"
               "  --menu-only  only the menu figures, for a program that has no other screen\n";
}

// The programs start in directories of their own, so a path given relative to here is made whole.
std::string AbsolutePath(const std::string& path) {
  // realpath fails for a path that does not exist, and the path then stays as given. Its result is
  // allocated with malloc, hence the copy and the free.
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string whole(resolved);
  std::free(resolved);
  return whole;
}

// Options are taken from left to right, so a repeated one overrides the earlier. An option that
// needs a value but stands last falls through to the usage text and exit code 2, as an unknown one
// does; --help exits with 0.
Options ParseOptions(int argc, char** argv) {
  Options options;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool has_value = i + 1 < arguments.size();
    if (argument == "--short") {
      options.iterations = kShortIterations;
    } else if (argument == "--iterations" && has_value) {
      // atoi gives 0 for text that is no number, so "abc" and "-5" both end up as one iteration.
      options.iterations = std::max(1, std::atoi(arguments[++i].c_str()));
    } else if (argument == "--installer" && has_value) {
      options.installer = AbsolutePath(arguments[++i]);
      // The built-in build type describes the default installer and would not hold for a program
      // named by the user.
      options.build = "given";
    } else if (argument == "--menu-only") {
      options.menu_only = true;
    } else if (argument == "--floor" && has_value) {
      options.floor = AbsolutePath(arguments[++i]);
    } else {
      PrintUsage();
      std::exit(argument == "--help" ? 0 : 2);
    }
  }
  return options;
}

// The command line for the same menu in whiptail or dialog, program first. The two spell the
// option that hides the tags differently, and the tool comes as a full path, so its ending
// decides. Each entry is a tag followed by its text, which already shows the letter.
std::vector<std::string> ReferenceMenu(const std::string& tool) {
  const bool whiptail = tool.ends_with("whiptail");
  return {tool,
          whiptail ? "--notags" : "--no-tags",
          "--title",
          "The Quimbrel Manipulation Menu",
          "--menu",
          "=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=",
          "14",
          "44",
          "4",
          "C",
          "(C) Configure",
          "I",
          "(I) Install",
          "U",
          "(U) Uninstall",
          "Q",
          "(Q) Quit"};
}

std::string MakeScratchDirectory() {
  const char* parent = std::getenv("TMPDIR");
  // mkdtemp replaces the X's in place, so the pattern must be a writable string and afterwards
  // holds the real name.
  std::string pattern = std::string(parent != nullptr ? parent : "/tmp") + "/menu_bench.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
  return pattern;
}

// A line on standard error as a stage starts and another with its time as it ends, since the
// report itself comes only once every run is done.
template <typename Stage>
void RunStage(const std::string& name, Stage stage) {
  std::cerr << "menu_bench: " << name << " ..." << std::endl;
  const auto start = std::chrono::steady_clock::now();
  stage();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f s", took.count());
  std::cerr << "menu_bench: " << name << ": done in " << seconds << std::endl;
}

Setting PrepareSetting(const Options& options) {
  Setting setting;
  setting.options = options;
  setting.scratch = MakeScratchDirectory();
  setting.file_system = DescribeFileSystem(setting.scratch);
  setting.menu_directory = MakeListDirectory(setting.scratch, "menu", kSmallList);
  setting.small_list = MakeListDirectory(setting.scratch, "list-1KiB", kSmallList);
  setting.medium_list = MakeListDirectory(setting.scratch, "list-1MiB", kMediumList);
  setting.large_list = MakeListDirectory(setting.scratch, "list-1GiB", kLargeList);
  setting.main_event_game =
      MakeListDirectory(setting.scratch, std::string(kMainEventGame), kSmallList);
  std::string tool = FindTool("whiptail");
  if (tool.empty()) tool = FindTool("dialog");
  if (!tool.empty()) setting.reference = ReferenceMenu(tool);
  setting.strace = FindTool("strace");
  return setting;
}

void RemoveSetting(const Setting& setting) {
  RemoveListDirectory(setting.menu_directory);
  RemoveListDirectory(setting.small_list);
  RemoveListDirectory(setting.medium_list);
  RemoveListDirectory(setting.large_list);
  RemoveListDirectory(setting.main_event_game);
  rmdir(setting.scratch.c_str());
}

// One install by the installer, then the same file work done directly, on a fresh list each.
void MeasureInstall(const Setting& setting, const ListDirectory& list, InstallSamples& samples) {
  ResetList(list);
  samples.Add(RunInstallSession({setting.options.installer}, list.directory, list.list));
  // The install has just changed the list, so it is put back for the direct append to start from
  // the same state.
  ResetList(list);
  samples.direct_append_ms.push_back(TimeDirectAppend(list));
}

// The screens and the main event, on a terminal that answers as `far_end` does.
void MeasureScreens(const Setting& setting, const testing_support::FarEnd& far_end,
                    ScreenSamples& samples) {
  samples.Add(
      RunScreensSession(setting.options.installer, setting.menu_directory.directory, far_end));
  ResetList(setting.main_event_game);
  samples.Add(RunMainEventSession(setting.options.installer, setting.scratch,
                                  setting.main_event_game.list, far_end));
}

// Pairs run back to back, the order swapped every iteration, so drift hits both sides alike.
void RunIteration(const Setting& setting, int iteration, Samples& samples) {
  const bool installer_first = iteration % 2 == 0;
  const std::string& menus = setting.menu_directory.directory;
  for (int turn = 0; turn < 2; ++turn) {
    if ((turn == 0) == installer_first) {
      samples.installer.Add(RunMenuSession({setting.options.installer}, menus));
      if (!setting.options.menu_only) {
        MeasureInstall(setting, setting.small_list, samples.small_list);
        MeasureInstall(setting, setting.medium_list, samples.medium_list);
      }
    } else {
      samples.floor.Add(RunMenuSession({setting.options.floor}, menus));
      if (!setting.options.menu_only)
        MeasureInstall(setting, setting.large_list, samples.large_list);
    }
  }
  if (setting.options.menu_only) return;
  if (!setting.reference.empty()) {
    samples.reference.Add(RunReferenceSession(setting.reference, menus));
  }
  MeasureScreens(setting, testing_support::kBlackTerminal, samples.screens);
}

Samples RunAll(const Setting& setting) {
  Samples samples;
  if (!setting.options.menu_only) {
    RunStage("the main event's console updates, in this process", [&] {
      samples.console_updates = MeasureConsoleUpdates(setting.scratch, std::string(kMainEventGame));
      ResetList(setting.main_event_game);
    });
  }
  const std::string of = " of " + std::to_string(setting.options.iterations);
  for (int iteration = 0; iteration < setting.options.iterations; ++iteration) {
    RunStage("iteration " + std::to_string(iteration + 1) + of,
             [&] { RunIteration(setting, iteration, samples); });
  }
  if (!setting.options.menu_only) {
    RunStage("the screens on a light terminal", [&] {
      MeasureScreens(setting, testing_support::kWhiteTerminal, samples.light_screens);
    });
  }
  if (!setting.strace.empty() && !setting.options.menu_only) {
    RunStage("the list's reads under strace", [&] {
      ResetList(setting.medium_list);
      samples.traced_reads =
          CountListReadsByTrace(setting.strace, setting.options.installer,
                                setting.medium_list.directory, setting.medium_list.list);
    });
  }
  return samples;
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  const bench::Options options = bench::ParseOptions(argc, argv);
  try {
    bench::Setting setting;
    bench::RunStage("the lists and the tools", [&] { setting = bench::PrepareSetting(options); });
    try {
      const bench::Samples samples = bench::RunAll(setting);
      bench::RemoveSetting(setting);
      bench::PrintReport(setting, samples);
    } catch (...) {
      bench::RemoveSetting(setting);
      throw;
    }
  } catch (const std::exception& error) {
    std::cerr << "menu_bench: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
