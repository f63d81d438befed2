/*
 * Turns a ScreenUpdate into a plain value that tests can write down, compare with == and read in a
 * failure message.
 */
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "console/platform_port.hpp"
#include "console/screen_model.hpp"

namespace console_test {

// An update written down with each run's characters as text.
struct Run {
  // Attributes are not kept, so two updates that differ only in colour compare equal here.
  console::Position start;
  std::string text;
  bool erase = false;
  friend bool operator==(const Run&, const Run&) = default;
};

struct Sent {
  int bells = 0;
  int scrolled_rows = 0;
  bool clear = false;
  std::vector<Run> runs = {};
  console::Position cursor;
  friend bool operator==(const Sent&, const Sent&) = default;
};

// Copies the counts and the cursor, then joins each run's cells into one string, keeping the order
// of the runs because the comparison depends on it.
inline Sent SentOf(const console::ScreenUpdate& update) {
  Sent sent{update.bells, update.scrolled_rows, update.clear, {}, update.cursor};
  for (const console::CellRun& run : update.runs) {
    std::string text;
    for (const console::Cell& cell : run.cells) {
      text += static_cast<char>(cell.character);
    }
    sent.runs.push_back(Run{run.start, text, run.erase});
  }
  return sent;
}

// GoogleTest finds this function by the argument's type and prints updates with it instead of
// their raw bytes.
inline void PrintTo(const Sent& sent, std::ostream* out) {
  *out << "{bells " << sent.bells << ", scrolled " << sent.scrolled_rows << ", clear " << sent.clear
       << ", runs";
  for (const Run& run : sent.runs) {
    *out << (run.erase ? " erase" : "") << " (" << run.start.column << "," << run.start.row << ")\""
         << run.text << '"';
  }
  *out << ", cursor " << sent.cursor.column << "," << sent.cursor.row << "}";
}

}  // namespace console_test
