/*
 * Draws a fixed page of instructions and holds the operator there until Y is pressed. Rows come
 * from a constant table, and the page is drawn afresh before each key is read.
 */
#include "installer/removal_instructions.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "installer/colours.hpp"
#include "installer/module_entry.hpp"

namespace installer {
namespace {

struct InstructionRow {
  std::uint8_t row;
  std::string_view text;
  // The row begins with the very name line that the install writes, which the operator looks for.
  bool after_coded_name = false;
};

// Row 12 is left out to give a blank line. The size must match the rows: a larger one would add
// empty entries at row 0.
constexpr std::array<InstructionRow, 6> kInstructions{{
    {7, "Sorry this is a registered only feature!  Just kidding!  Actually there"},
    {8, "isn't an auto de-installation procedure.  To remove this IGM, fire up the"},
    {9, "3rdparty.dat in your favorite text editor.  Look for the line that has"},
    {10, "  Delete this line and the one", true},
    {11, "directly above it, save and exit."},
    {13, "Got it?"},
}};

void DrawInstructions(console::Console& console) {
  console.ClearScreen();
  console.SetForeground(kLightMagenta);
  for (const InstructionRow& line : kInstructions) {
    console.MoveCursor(5, line.row);
    if (line.after_coded_name) {
      // The text's two leading spaces part it from the name.
      console.PutLine(std::string(CodedName).append(line.text));
    } else {
      console.PutLine(line.text);
    }
  }
}

}  // namespace

void RemovalInstructions(InstallerState& state, console::Console& console) {
  do {
    DrawInstructions(console);
    // On return LastKey is 'Y', overwriting what the state held before.
    state.LastKey = UpperAscii(static_cast<char>(console.GetKey()));
  } while (state.LastKey != 'Y');
}

}  // namespace installer
