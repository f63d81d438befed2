// The benchmark's figures as Markdown tables, each against its target.

#include <algorithm>
#include <cctype>
#include <iostream>
#include <string>
#include <vector>

#include "bench_run.hpp"
#include "frame_capture.hpp"
#include "machine_facts.hpp"
#include "program_linking.hpp"
#include "results_table.hpp"
#include "sample_stats.hpp"

namespace bench {
namespace {

constexpr double kUnchangedLimit = 16;      // bytes for a key after which the screen looks the same
constexpr double kMessageReturnLimit = 12;  // bytes back to the menu from a message on row 16
// Bytes of the whole main event: 682 before the start's two questions (11 bytes) and the blank
// under the cursor written in its colour after the five clears in another (24 bytes).
constexpr double kMainEventLimit = 717;
constexpr double kListEndBytes = 512;  // the block of the list's end, read before the text
constexpr double kEntryBytes = 57;     // the entry of two empty answers, read back after its flush
constexpr double kMediumListRatioLimit = 1.5;  // the 1 MiB list's step against the 1 KiB list's

// tolower takes the value of an unsigned char or EOF, and a plain char may be negative, hence the
// inner cast.
std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A build named "Release" with a static executable gives "release, static".
std::string DescribeBuild(const Options& options, const std::string& path) {
  return LowerCase(options.build) + ", " + DescribeLinking(path);
}

// `first` is a copy, so the caller's samples stay as they were; the samples of `second` follow it
// in their own order.
std::vector<double> Joined(std::vector<double> first, const std::vector<double>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::string FormatBytesLimit(double limit) {
  // The singular is for the echo rows, whose limit is 1.
  return FormatLimit(limit) + (limit == 1 ? " byte" : " bytes");
}

// A count of bytes meets its limit only when every run kept to it.
std::string BytesVerdict(const Summary& summary, double limit) {
  // With a limit of 16, runs of 12, 12 and 17 bytes give "no", although their median is 12.
  return summary.max <= limit ? "yes" : "no";
}

void AddPairRow(ResultsTable& table, const std::string& figure, const std::vector<double>& ours,
                const std::vector<double>& floor, int decimals, double limit) {
  // The ratio is taken run by run and then summarised, so both lists must hold the same iterations
  // in the same order. Runs of 2, 3 and 8 against 1, 3 and 4 give the ratios 2, 1 and 2 with a
  // median of 2, while the two medians, 3 and 3, would give 1. The verdict goes by the median
  // ratio; a limit of 0 leaves the target and the verdict as dashes.
  const Summary ratio = Summarise(PairRatios(ours, floor));
  table.AddRow({figure, FormatSummary(Summarise(ours), decimals),
                FormatSummary(Summarise(floor), decimals), FormatSummary(ratio, 2),
                limit > 0 ? FormatLimit(limit) : "—",
                limit > 0 ? FormatVerdict(ratio.median, limit) : "—"});
}

// Bytes with a limit of their own; the floor's figure, where it has one, only for comparison.
void AddBytesRow(ResultsTable& table, const std::string& figure, const std::vector<double>& ours,
                 const std::string& floor, double limit) {
  // The whole summary is needed, not just the median, because the verdict goes by its maximum. A
  // limit of 0 leaves dashes here too.
  const Summary summary = Summarise(ours);
  table.AddRow({figure, FormatSummary(summary, 0), floor, "—",
                limit > 0 ? FormatBytesLimit(limit) : "—",
                limit > 0 ? BytesVerdict(summary, limit) : "—"});
}

// Pools the echo samples of the 1 KiB and the 1 GiB runs into one summary, so ten runs of each
// give twenty values. The 1 MiB runs are left out. Index 0 of the sample arrays is the first key,
// echoed at column 1, and index 1 the second.
void AddEchoRows(ResultsTable& table, const Samples& samples) {
  const InstallSamples& small = samples.small_list;
  const InstallSamples& large = samples.large_list;
  const char* echo_names[2] = {"at (1, 9)", "at (2, 9)"};
  for (int key = 0; key < 2; ++key) {
    const std::string name = std::string("Echo of one key ") + echo_names[key];
    AddBytesRow(table, name + ", bytes", Joined(small.echo_bytes[key], large.echo_bytes[key]), "—",
                1);
    // The time has neither a floor nor a target, so its last four cells are dashes.
    table.AddRow({name + ", ms from key",
                  FormatSummary(Summarise(Joined(small.echo_ms[key], large.echo_ms[key])), 2), "—",
                  "—", "—", "—"});
  }
}

// Sets the installer's samples beside the floor's, figure by figure. AddPairRow judges a ratio to
// the floor, while AddBytesRow judges the installer's own byte count, so the last argument is a
// ratio in the one and a number of bytes in the other.
std::string MenuTable(const Setting& setting, const Samples& samples) {
  const Options& options = setting.options;
  ResultsTable table({"Figure", "Installer (" + DescribeBuild(options, options.installer) + ")",
                      "Floor (C, " + DescribeBuild(setting.options, options.floor) + ")", "Ratio",
                      "Target", "Meets"});
  const MenuSamples& ours = samples.installer;
  const MenuSamples& floor = samples.floor;
  AddPairRow(table, "First menu frame, bytes", ours.first_bytes, floor.first_bytes, 0, 1.05);
  AddPairRow(table, "First menu frame, ms from fork", ours.first_ms, floor.first_ms, 2, 1.2);
  AddBytesRow(table, "Key x at the menu (no choice), bytes", ours.key_bytes,
              FormatSummary(Summarise(floor.key_bytes), 0), kUnchangedLimit);
  AddPairRow(table, "Key x at the menu, ms from key to the next wait for a key", ours.key_ms,
             floor.key_ms, 3, 1.2);
  // The limit of 0 shows the processor time and its ratio without judging them.
  AddPairRow(table, "Key x at the menu, µs on the processor", ours.key_cpu_us, floor.key_cpu_us, 0,
             0);
  // ru_maxrss survives the exec and may still show the driver's pages from the fork. VmHWM starts
  // anew with the program's own memory, so the next row gives the peak without them.
  AddPairRow(table, "Peak resident memory, KiB (ru_maxrss)", ours.rss_kib, floor.rss_kib, 0, 1.5);
  AddPairRow(table, "Peak resident memory, KiB (VmHWM before q)", ours.high_water_kib,
             floor.high_water_kib, 0, 1.5);
  // These samples belong to the install runs, so menu_only drops them here just as PrintReport
  // drops the screens and install tables.
  if (!options.menu_only) AddEchoRows(table, samples);
  return table.Markdown();
}

// Reports the installer alone, without a floor: the targets are byte counts. The light terminal's
// column is there for comparison and has no part in the verdicts.
std::string ScreensTable(const Setting& setting, const Samples& samples) {
  const Options& options = setting.options;
  ResultsTable table({"Bytes sent through the screens",
                      "Installer (" + DescribeBuild(options, options.installer) + ")", "Target",
                      "Meets", "On a light terminal (one run)"});
  const ScreenSamples& screens = samples.screens;
  const ScreenSamples& light = samples.light_screens;
  using Figure = std::vector<double> ScreenSamples::*;
  // `bytes` is a pointer to a member, so one argument picks the same figure out of both sample
  // sets and the two columns cannot drift apart. As in the other tables, a limit of 0 means no
  // target.
  const auto add = [&](const std::string& figure, Figure bytes, double limit) {
    const Summary summary = Summarise(screens.*bytes);
    table.AddRow({figure, FormatSummary(summary, 0), limit > 0 ? FormatBytesLimit(limit) : "—",
                  limit > 0 ? BytesVerdict(summary, limit) : "—",
                  FormatSummary(Summarise(light.*bytes), 0)});
  };
  add("First menu frame, the two questions included", &ScreenSamples::first_frame, 0);
  add("F1 at the menu (two keys, no choice)", &ScreenSamples::extended_key, kUnchangedLimit);
  add("Key x at the removal screen", &ScreenSamples::removal_key, kUnchangedLimit);
  add("Back to the menu after \"Configure the damn thing first!\"", &ScreenSamples::refusal_return,
      kMessageReturnLimit);
  add("Back to the menu after \"INSTALLED\"", &ScreenSamples::installed_return,
      kMessageReturnLimit);
  add("U: the menu to the removal screen", &ScreenSamples::removal, 0);
  add("Y: the removal screen to the menu", &ScreenSamples::removal_return, 0);
  add("Main event: start, C, both answers key by key, Y, I, INSTALLED, Q",
      &ScreenSamples::main_event, kMainEventLimit);
  const double unseen_scroll = samples.console_updates.unseen_scroll_bytes;
  // This is one measured value and not a set of runs. Giving it as median, minimum and maximum
  // makes FormatSummary print it once. The verdict asks for exactly 0.
  table.AddRow({"A flush after line feeds that scroll only blanks (in this process)",
                FormatSummary(Summary{unseen_scroll, unseen_scroll, unseen_scroll}, 0), "0 bytes",
                unseen_scroll == 0 ? "yes" : "no", "—"});
  return table.Markdown();
}

// The main event's updates as the installer's screens make them in this process, on the ANSI
// port and on the Windows console port, each by its own prices.
std::string ConsoleUpdatesTable(const ConsoleUpdates& updates) {
  ResultsTable table({"Main event, update by update (in this process)", "Updates",
                      "ANSI port, bytes each", "Windows console port, calls each"});
  const auto figure = [](double value) { return FormatSummary(Summary{value, value, value}, 0); };
  // Bytes and calls are different units, so the row sets them side by side without a ratio.
  for (const UpdateCost& cost : updates.main_event) {
    table.AddRow({cost.what, std::to_string(cost.updates), figure(cost.bytes), figure(cost.calls)});
  }
  // The totals come from fields of their own and are not added up here, so a change to the rows
  // does not change them.
  table.AddRow(
      {"All of them", "", figure(updates.main_event_bytes), figure(updates.main_event_calls)});
  return table.Markdown();
}

// Each list is read through once, its end once more and the entry once it is on the disk: at most
// its size, 512 bytes and the entry.
void AddBytesReadRow(ResultsTable& table, const std::string& figure,
                     const std::vector<Summary>& reads, const std::vector<double>& sizes) {
  // reads[i] is judged against sizes[i], so both lists must be in the order of the table's columns
  // and `sizes` must be at least as long as `reads`.
  std::vector<std::string> row{figure};
  bool meets = true;
  for (std::size_t list = 0; list < reads.size(); ++list) {
    // A negative maximum marks a list that was not measured, which prints as a dash.
    row.push_back(reads[list].max < 0 ? "—" : FormatSummary(reads[list], 0));
    // For the 1 KiB list the bound is 1024 + 512 + 57 = 1593 bytes. The worst run counts, and one
    // list over its bound turns the whole row to "no". An unmeasured list, at -1, is under every
    // bound and so does not affect the verdict.
    meets = meets && reads[list].max <= sizes[list] + kListEndBytes + kEntryBytes;
  }
  // The two dashes fill the ratio columns. With the name, three lists, the target and the verdict
  // the row has the eight cells of InstallTable's headings.
  row.insert(row.end(), {"—", "—",
                         "≤ size + " + std::to_string(static_cast<int>(kListEndBytes)) + " + " +
                             std::to_string(static_cast<int>(kEntryBytes)),
                         meets ? "yes" : "no"});
  table.AddRow(row);
}

// Compares the same install step on three list sizes. Each ratio divides by the 1 KiB run with the
// same index, so the three sample sets must be in step by iteration. Only the ratio of the 1 MiB
// list has a target; that of the 1 GiB list is shown without one.
std::string InstallTable(const Samples& samples) {
  ResultsTable table({"Install step (I to INSTALLED)", "1 KiB list", "1 MiB list",
                      "1 GiB sparse list", "Ratio 1 MiB / 1 KiB", "Ratio 1 GiB / 1 KiB", "Target",
                      "Meets"});
  const InstallSamples& small = samples.small_list;
  const InstallSamples& medium = samples.medium_list;
  const InstallSamples& large = samples.large_list;
  const Summary medium_ratio = Summarise(PairRatios(medium.install_ms, small.install_ms));
  const Summary large_ratio = Summarise(PairRatios(large.install_ms, small.install_ms));
  table.AddRow({"Time, ms from key", FormatSummary(Summarise(small.install_ms), 2),
                FormatSummary(Summarise(medium.install_ms), 2),
                FormatSummary(Summarise(large.install_ms), 2), FormatSummary(medium_ratio, 2),
                FormatSummary(large_ratio, 2),
                "1 MiB / 1 KiB " + FormatLimit(kMediumListRatioLimit),
                FormatVerdict(medium_ratio.median, kMediumListRatioLimit)});
  // Gives the same two ratios for the bare file work, so that growth in the row above can be set
  // against what reading and flushing a longer list costs by itself.
  table.AddRow(
      {"Same file work done directly, ms (reference)",
       FormatSummary(Summarise(small.direct_append_ms), 2),
       FormatSummary(Summarise(medium.direct_append_ms), 2),
       FormatSummary(Summarise(large.direct_append_ms), 2),
       FormatSummary(Summarise(PairRatios(medium.direct_append_ms, small.direct_append_ms)), 2),
       FormatSummary(Summarise(PairRatios(large.direct_append_ms, small.direct_append_ms)), 2), "—",
       "—"});
  // In the order of the reads below. 1 << 30 is 1073741824, which still fits in a 32-bit int.
  const std::vector<double> sizes{1024, 1 << 20, 1 << 30};
  AddBytesReadRow(
      table, "Bytes read (rchar over the step, less the key)",
      {Summarise(small.bytes_read), Summarise(medium.bytes_read), Summarise(large.bytes_read)},
      sizes);
  // A negative count leaves the row out; 0 is a real count and is printed.
  if (samples.traced_reads >= 0) {
    // -1 is the mark AddBytesReadRow shows as a dash, so only the 1 MiB list decides this row's
    // verdict.
    const Summary none{-1, -1, -1};
    const Summary traced{samples.traced_reads, samples.traced_reads, samples.traced_reads};
    AddBytesReadRow(table, "Bytes read from the list (strace -P, one run)", {none, traced, none},
                    sizes);
  }
  return table.Markdown();
}

// Sets another program's first frame and memory against the floor, paired by iteration like the
// installer's, but without targets. setting.reference must not be empty, since its first element
// is taken as the program's path.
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

void PrintWireBytes(const Setting& setting, const Samples& samples) {
  const auto line = [](std::string name, const std::string& bytes) {
    // Pads the names so that the quoted bytes line up. resize would also cut a longer name: the
    // longest here, "installer, after the refusal:", has 29 characters and keeps one space.
    name.resize(30, ' ');
    std::cout << "  " << name << "\"" << EscapeBytes(bytes) << "\"\n";
  };
  std::cout << "\nBytes on the wire, as C escapes:\n";
  line("installer, first frame:", samples.installer.first_frame);
  line("installer, key x:", samples.installer.key_output);
  if (!setting.options.menu_only) {
    line("installer, after the refusal:", samples.screens.refusal_return_bytes);
    line("installer, after INSTALLED:", samples.screens.installed_return_bytes);
    line("light, after the refusal:", samples.light_screens.refusal_return_bytes);
    line("light, after INSTALLED:", samples.light_screens.installed_return_bytes);
  }
  line("floor, every frame:", samples.floor.first_frame);
}

}  // namespace

// Writes the whole report to standard output: the facts of the run, the tables, then the raw
// bytes. It reads the samples without changing them, and a figure that misses its target does not
// stop the rest.
void PrintReport(const Setting& setting, const Samples& samples) {
  std::cout << "Machine: " << DescribeMachine() << "\n"
            << "Runs: " << setting.options.iterations
            << " paired iterations, order swapped each time; lists on " << setting.file_system
            << "\n"
            << "Installer: " << setting.options.installer << "\n"
            << "Floor: " << setting.options.floor << "\n"
            << "Figures: median [min..max] over the iterations; a ratio is taken per pair.\n\n"
            << MenuTable(setting, samples) << "\n";
  if (!setting.options.menu_only) {
    std::cout << ScreensTable(setting, samples) << "\n"
              << ConsoleUpdatesTable(samples.console_updates) << "\n"
              << InstallTable(samples) << "\n";
  }
  // Reference samples must come with a reference command, because ReferenceTable takes the front
  // of setting.reference.
  if (!samples.reference.first_bytes.empty()) std::cout << ReferenceTable(setting, samples) << "\n";
  if (!samples.installer.colours_right) {
    std::cout << "Warning: the installer's menu is not in the colours 5, 10 and 2.\n";
  }
  PrintWireBytes(setting, samples);
  // A child's ru_maxrss begins with the pages it shares with this driver. If the bare fork shows
  // 3000 KiB, a program that itself peaks at 2000 KiB also reports about 3000.
  std::cout << "ru_maxrss of a bare fork of this driver: " << MeasureBareForkRss()
            << " KiB (a child's peak below this cannot be told apart).\n";
}

}  // namespace bench
