// Measures the installer's menu, line editor and install step against the least a terminal
// program can do, in paired runs in a pseudo-terminal, and prints the figures as tables.

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "frame_capture.hpp"
#include "machine_facts.hpp"
#include "module_lists.hpp"
#include "program_linking.hpp"
#include "results_table.hpp"
#include "sample_stats.hpp"
#include "sessions.hpp"

namespace bench {
namespace {

constexpr int kFullIterations = 50;
constexpr int kShortIterations = 3;
constexpr off_t kSmallList = 1024;
constexpr off_t kLargeList = off_t{1} << 30;
constexpr double kListBytesReadLimit = 512;  // one block of the list's end, whatever its size

struct Options {
  int iterations = kFullIterations;
  std::string installer = QUIMBREL_INSTALL_PATH;
  std::string floor = FLOOR_MENU_PATH;
  std::string build = BENCH_BUILD_TYPE;
  bool menu_only = false;  // the menu figures alone, for a program without the other screens
};

struct MenuSamples {
  std::vector<double> first_bytes, first_ms, redraw_bytes, redraw_ms, rss_kib, high_water_kib;
  bool colours_right = true;
  std::string first_frame, redraw;  // of the last run

  void Add(const MenuRun& run) {
    first_frame = run.first_frame;
    redraw = run.redraw;
    first_bytes.push_back(run.first_bytes);
    first_ms.push_back(run.first_ms);
    redraw_bytes.push_back(run.redraw_bytes);
    redraw_ms.push_back(run.redraw_ms);
    rss_kib.push_back(run.max_rss_kib);
    high_water_kib.push_back(run.high_water_kib);
    colours_right = colours_right && run.colours_right;
  }
};

struct InstallSamples {
  std::vector<double> echo_bytes[2], echo_ms[2], install_ms, bytes_read, direct_append_ms;

  void Add(const InstallRun& run) {
    for (int key = 0; key < 2; ++key) {
      echo_bytes[key].push_back(run.echo_bytes[key]);
      echo_ms[key].push_back(run.echo_ms[key]);
    }
    install_ms.push_back(run.install_ms);
    bytes_read.push_back(run.list_bytes_read);
  }
};

struct ReferenceSamples {
  std::vector<double> first_bytes, first_ms, rss_kib;

  void Add(const ReferenceRun& run) {
    first_bytes.push_back(run.first_bytes);
    first_ms.push_back(run.first_ms);
    rss_kib.push_back(run.max_rss_kib);
  }
};

struct Samples {
  MenuSamples installer, floor;
  InstallSamples small_list, large_list;
  ReferenceSamples reference;
  double traced_reads = -1;
};

struct Setting {
  Options options;
  std::string scratch;
  ListDirectory menu_directory, small_list, large_list;
  std::vector<std::string> reference;
  std::string strace;
  std::string file_system;
};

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
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string whole(resolved);
  std::free(resolved);
  return whole;
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool has_value = i + 1 < arguments.size();
    if (argument == "--short") {
      options.iterations = kShortIterations;
    } else if (argument == "--iterations" && has_value) {
      options.iterations = std::max(1, std::atoi(arguments[++i].c_str()));
    } else if (argument == "--installer" && has_value) {
      options.installer = AbsolutePath(arguments[++i]);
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

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string DescribeBuild(const Options& options, const std::string& path) {
  return LowerCase(options.build) + ", " + DescribeLinking(path);
}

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
  std::string pattern = std::string(parent != nullptr ? parent : "/tmp") + "/menu_bench.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
  return pattern;
}

Setting PrepareSetting(const Options& options) {
  Setting setting;
  setting.options = options;
  setting.scratch = MakeScratchDirectory();
  setting.file_system = DescribeFileSystem(setting.scratch);
  setting.menu_directory = MakeListDirectory(setting.scratch, "menu", kSmallList);
  setting.small_list = MakeListDirectory(setting.scratch, "list-1KiB", kSmallList);
  setting.large_list = MakeListDirectory(setting.scratch, "list-1GiB", kLargeList);
  std::string tool = FindTool("whiptail");
  if (tool.empty()) tool = FindTool("dialog");
  if (!tool.empty()) setting.reference = ReferenceMenu(tool);
  setting.strace = FindTool("strace");
  return setting;
}

void RemoveSetting(const Setting& setting) {
  RemoveListDirectory(setting.menu_directory);
  RemoveListDirectory(setting.small_list);
  RemoveListDirectory(setting.large_list);
  rmdir(setting.scratch.c_str());
}

// One install by the installer, then the same file work done directly, on a fresh list each.
void MeasureInstall(const Setting& setting, const ListDirectory& list, InstallSamples& samples) {
  ResetList(list);
  samples.Add(RunInstallSession({setting.options.installer}, list.directory, list.list));
  ResetList(list);
  samples.direct_append_ms.push_back(TimeDirectAppend(list));
}

// Pairs run back to back, the order swapped every iteration, so drift hits both sides alike.
void RunIteration(const Setting& setting, int iteration, Samples& samples) {
  const bool installer_first = iteration % 2 == 0;
  const std::string& menus = setting.menu_directory.directory;
  for (int turn = 0; turn < 2; ++turn) {
    if ((turn == 0) == installer_first) {
      samples.installer.Add(RunMenuSession({setting.options.installer}, menus));
      if (!setting.options.menu_only)
        MeasureInstall(setting, setting.small_list, samples.small_list);
    } else {
      samples.floor.Add(RunMenuSession({setting.options.floor}, menus));
      if (!setting.options.menu_only)
        MeasureInstall(setting, setting.large_list, samples.large_list);
    }
  }
  if (!setting.reference.empty() && !setting.options.menu_only) {
    samples.reference.Add(RunReferenceSession(setting.reference, menus));
  }
}

Samples RunAll(const Setting& setting) {
  Samples samples;
  for (int iteration = 0; iteration < setting.options.iterations; ++iteration) {
    RunIteration(setting, iteration, samples);
  }
  if (!setting.strace.empty() && !setting.options.menu_only) {
    ResetList(setting.large_list);
    samples.traced_reads =
        CountListReadsByTrace(setting.strace, setting.options.installer,
                              setting.large_list.directory, setting.large_list.list);
  }
  return samples;
}

void AddPairRow(ResultsTable& table, const std::string& figure, const std::vector<double>& ours,
                const std::vector<double>& floor, int decimals, double limit) {
  const Summary ratio = Summarise(PairRatios(ours, floor));
  table.AddRow({figure, FormatSummary(Summarise(ours), decimals),
                FormatSummary(Summarise(floor), decimals), FormatSummary(ratio, 2),
                FormatLimit(limit), FormatVerdict(ratio.median, limit)});
}

void AddEchoRow(ResultsTable& table, const std::string& figure, const std::vector<double>& bytes) {
  const Summary summary = Summarise(bytes);
  table.AddRow(
      {figure, FormatSummary(summary, 0), "—", "—", "1 byte", summary.max <= 1 ? "yes" : "no"});
}

std::vector<double> Joined(std::vector<double> first, const std::vector<double>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

void AddEchoRows(ResultsTable& table, const Samples& samples);

std::string MenuTable(const Setting& setting, const Samples& samples) {
  const Options& options = setting.options;
  ResultsTable table({"Figure", "Installer (" + DescribeBuild(options, options.installer) + ")",
                      "Floor (C, " + DescribeBuild(setting.options, options.floor) + ")", "Ratio",
                      "Target", "Meets"});
  const MenuSamples& ours = samples.installer;
  const MenuSamples& floor = samples.floor;
  AddPairRow(table, "First menu frame, bytes", ours.first_bytes, floor.first_bytes, 0, 1.05);
  AddPairRow(table, "First menu frame, ms from fork", ours.first_ms, floor.first_ms, 2, 1.2);
  AddPairRow(table, "Redraw after x, bytes", ours.redraw_bytes, floor.redraw_bytes, 0, 1.05);
  AddPairRow(table, "Redraw after x, ms from key", ours.redraw_ms, floor.redraw_ms, 2, 1.2);
  AddPairRow(table, "Peak resident memory, KiB (ru_maxrss)", ours.rss_kib, floor.rss_kib, 0, 1.5);
  AddPairRow(table, "Peak resident memory, KiB (VmHWM before q)", ours.high_water_kib,
             floor.high_water_kib, 0, 1.5);
  if (!options.menu_only) AddEchoRows(table, samples);
  return table.Markdown();
}

void AddEchoRows(ResultsTable& table, const Samples& samples) {
  const InstallSamples& small = samples.small_list;
  const InstallSamples& large = samples.large_list;
  const char* echo_names[2] = {"at (1, 9)", "at (2, 9)"};
  for (int key = 0; key < 2; ++key) {
    const std::string name = std::string("Echo of one key ") + echo_names[key];
    AddEchoRow(table, name + ", bytes", Joined(small.echo_bytes[key], large.echo_bytes[key]));
    table.AddRow({name + ", ms from key",
                  FormatSummary(Summarise(Joined(small.echo_ms[key], large.echo_ms[key])), 2), "—",
                  "—", "—", "—"});
  }
}

std::string InstallTable(const Samples& samples) {
  ResultsTable table({"Install step (I to INSTALLED)", "1 KiB list", "1 GiB sparse list",
                      "Ratio 1 GiB / 1 KiB", "Target", "Meets"});
  const InstallSamples& small = samples.small_list;
  const InstallSamples& large = samples.large_list;
  const Summary ratio = Summarise(PairRatios(large.install_ms, small.install_ms));
  table.AddRow({"Time, ms from key", FormatSummary(Summarise(small.install_ms), 2),
                FormatSummary(Summarise(large.install_ms), 2), FormatSummary(ratio, 2), "≤ 1.2",
                FormatVerdict(ratio.median, 1.2)});
  const Summary direct = Summarise(PairRatios(large.direct_append_ms, small.direct_append_ms));
  table.AddRow({"Same file work done directly, ms (reference)",
                FormatSummary(Summarise(small.direct_append_ms), 2),
                FormatSummary(Summarise(large.direct_append_ms), 2), FormatSummary(direct, 2), "—",
                "—"});
  const Summary small_read = Summarise(small.bytes_read);
  const Summary large_read = Summarise(large.bytes_read);
  table.AddRow({"Bytes read (rchar over the step, less the key)", FormatSummary(small_read, 0),
                FormatSummary(large_read, 0), "—", "≤ 512",
                std::max(small_read.max, large_read.max) <= kListBytesReadLimit ? "yes" : "no"});
  if (samples.traced_reads >= 0) {
    table.AddRow({"Bytes read from the list (strace -P, one run)", "—",
                  FormatSummary(
                      Summary{samples.traced_reads, samples.traced_reads, samples.traced_reads}, 0),
                  "—", "≤ 512", samples.traced_reads <= kListBytesReadLimit ? "yes" : "no"});
  }
  return table.Markdown();
}

std::string ReferenceTable(const Setting& setting, const Samples& samples) {
  ResultsTable table({"Reference", "First frame, bytes", "Ratio to floor",
                      "First frame, ms from fork", "Ratio to floor", "Peak resident memory, KiB"});
  const ReferenceSamples& tool = samples.reference;
  table.AddRow(
      {setting.reference.front() + " (" + DescribeLinking(setting.reference.front()) + ")",
       FormatSummary(Summarise(tool.first_bytes), 0),
       FormatSummary(Summarise(PairRatios(tool.first_bytes, samples.floor.first_bytes)), 2),
       FormatSummary(Summarise(tool.first_ms), 2),
       FormatSummary(Summarise(PairRatios(tool.first_ms, samples.floor.first_ms)), 2),
       FormatSummary(Summarise(tool.rss_kib), 0)});
  return table.Markdown();
}

void PrintReport(const Setting& setting, const Samples& samples) {
  std::cout << "Machine: " << DescribeMachine() << "\n"
            << "Runs: " << setting.options.iterations
            << " paired iterations, order swapped each time; lists on " << setting.file_system
            << "\n"
            << "Installer: " << setting.options.installer << "\n"
            << "Floor: " << setting.options.floor << "\n"
            << "Figures: median [min..max] over the iterations; a ratio is taken per pair.\n\n"
            << MenuTable(setting, samples) << "\n";
  if (!setting.options.menu_only) std::cout << InstallTable(samples) << "\n";
  if (!samples.reference.first_bytes.empty()) std::cout << ReferenceTable(setting, samples) << "\n";
  if (!samples.installer.colours_right) {
    std::cout << "Warning: the installer's menu is not in the colours 5, 10 and 2.\n";
  }
  std::cout << "\nBytes on the wire, as C escapes:\n"
            << "  installer, first frame: \"" << EscapeBytes(samples.installer.first_frame)
            << "\"\n"
            << "  installer, redraw:      \"" << EscapeBytes(samples.installer.redraw) << "\"\n"
            << "  floor, every frame:     \"" << EscapeBytes(samples.floor.first_frame) << "\"\n";
  std::cout << "ru_maxrss of a bare fork of this driver: " << MeasureBareForkRss()
            << " KiB (a child's peak below this cannot be told apart).\n";
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
  const bench::Options options = bench::ParseOptions(argc, argv);
  try {
    const bench::Setting setting = bench::PrepareSetting(options);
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
