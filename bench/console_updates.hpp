#pragma once

#include <string>
#include <vector>

namespace bench {

// What each update of the main event costs on each port: the bytes the ANSI port sends and the
// calls the Windows console port makes, by that port's own prices.
struct UpdateCost {
  std::string what;
  int updates = 0;  // of this kind; the costs are those of each
  double bytes = 0;
  double calls = 0;
};

struct ConsoleUpdates {
  std::vector<UpdateCost> main_event;
  double main_event_bytes = 0;
  double main_event_calls = 0;
  double unseen_scroll_bytes = 0;  // a flush after line feeds that scroll only blanks
};

// The installer's own screens in this process, the keys of the main event typed into the console
// one at a time, the answers `game` (a directory under `directory`, which becomes the working
// directory for the run and is left again) and "quimbrel". Deterministic: one run is enough.
ConsoleUpdates MeasureConsoleUpdates(const std::string& directory, const std::string& game);

}  // namespace bench
