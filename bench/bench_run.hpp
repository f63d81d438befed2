#pragma once

#include <string>
#include <vector>

#include "console_updates.hpp"
#include "module_lists.hpp"
#include "screen_sessions.hpp"
#include "sessions.hpp"

namespace bench {

inline constexpr int kFullIterations = 50;

struct Options {
  int iterations = kFullIterations;
  std::string installer = QUIMBREL_INSTALL_PATH;
  std::string floor = FLOOR_MENU_PATH;
  std::string build = BENCH_BUILD_TYPE;
  bool menu_only = false;  // the menu figures alone, for a program without the other screens
};

// What one run of the benchmark works with: the programs, the lists and the tools found.
struct Setting {
  Options options;
  std::string scratch;
  ListDirectory menu_directory, small_list, medium_list, large_list, main_event_game;
  std::vector<std::string> reference;
  std::string strace;
  std::string file_system;
};

struct MenuSamples {
  std::vector<double> first_bytes, first_ms, key_bytes, key_ms, key_cpu_us, rss_kib, high_water_kib;
  bool colours_right = true;
  std::string first_frame, key_output;  // of the last run

  void Add(const MenuRun& run);
};

struct InstallSamples {
  std::vector<double> echo_bytes[2], echo_ms[2], install_ms, bytes_read, direct_append_ms;

  void Add(const InstallRun& run);
};

struct ScreenSamples {
  std::vector<double> first_frame, extended_key, refusal_return, removal, removal_key,
      removal_return, installed_return, main_event;
  std::string refusal_return_bytes, installed_return_bytes;  // of the last run

  void Add(const ScreensRun& run);
  void Add(const MainEventRun& run);
};

struct ReferenceSamples {
  std::vector<double> first_bytes, first_ms, rss_kib;

  void Add(const ReferenceRun& run);
};

struct Samples {
  MenuSamples installer, floor;
  InstallSamples small_list, medium_list, large_list;
  ScreenSamples screens;        // on a dark terminal, as every other figure
  ScreenSamples light_screens;  // on a light one, which gets every cell on black; one run
  ReferenceSamples reference;
  double traced_reads = -1;        // of the install on the 1 MiB list
  ConsoleUpdates console_updates;  // in this process, one run
};

// The tables and the bytes on the wire, as the README shows them.
void PrintReport(const Setting& setting, const Samples& samples);

}  // namespace bench
