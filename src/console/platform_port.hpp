#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "console/pc_keys.hpp"
#include "console/screen_model.hpp"
#include "console/update_prices.hpp"

namespace console {

// The screen the installer's screens are laid out for, and the size taken where a platform
// reports none.
inline constexpr int kLaidOutColumns = 80;
inline constexpr int kLaidOutRows = 25;

struct ScreenSize {
  int columns = kLaidOutColumns;
  int rows = kLaidOutRows;
};

// Cells side by side in one row, from `start` to the right; never past the row's end. An erase
// holds blanks of one attribute, to be blanked by the platform's erase of that shape, which its
// prices offered.
struct CellRun {
  Position start;
  std::vector<Cell> cells;
  bool erase = false;
};

// What turns the screen as the platform last showed it into the screen the console wants, to be
// carried out in this order: the beeps; the whole screen moved up `scrolled_rows` rows, each
// bringing in a bottom row of blanks in `scroll_attribute`; when `clear` is set, every cell
// blanked in `clear_attribute`; the runs of cells and the erases, in their order; the cursor put
// at `cursor`. Blanks are sent in the attributes they have, though they look the same (LooksSame).
struct ScreenUpdate {
  int bells = 0;
  int scrolled_rows = 0;
  Attribute scroll_attribute;
  bool clear = false;
  Attribute clear_attribute;
  std::vector<CellRun> runs;
  Position cursor;

  bool OnlyMovesTheCursor() const {
    return bells == 0 && scrolled_rows == 0 && !clear && runs.empty();
  }
};

enum class InputStatus {
  kKeys,         // `keys` holds at least one key
  kInterrupted,  // a signal or the break key woke the wait; the caller checks its flags
  kClosed,       // the terminal went away
  kResumed,      // the program was stopped and continued, the window changed its size, or the
                 // port now draws on another background: the screen may show anything now, so
                 // the caller shows it whole again; keys and the break flag are as they were
};

struct KeyInput {
  InputStatus status = InputStatus::kInterrupted;
  std::vector<PcKey> keys;
};

// Why a port could not take the display and keyboard over.
struct PortFailure {
  bool no_terminal = false;  // what stands for a terminal is none (a file, a pipe)
  std::string reason;        // the failed call and the system's words for it
};

// The console's one way to a platform's display and keyboard: changed cells and the cursor go
// out, PC keys and the break event come in. Each platform carries it in its own folder.
class PlatformPort {
 public:
  virtual ~PlatformPort() = default;

  // Takes the display and keyboard over: unechoed, unbuffered keys and the break key watched from
  // now on. Says why when that cannot be done; nothing is changed then.
  virtual std::optional<PortFailure> Open() = 0;

  // Puts back every mode that Open changed; what is shown stays. Idempotent.
  virtual void Close() = 0;

  virtual ScreenSize Size() = 0;

  // Carries out `update` at once; false when the display is gone.
  virtual bool Show(const ScreenUpdate& update) = 0;

  // Waits, without end, for the next keys or event.
  virtual KeyInput ReadKeys() = 0;

  // Drops every key pressed and not yet handed over.
  virtual void DiscardInput() = 0;

  // Waits the whole of `duration` from the moment what was shown has reached the display, leaving
  // pressed keys unread.
  virtual void Sleep(std::chrono::milliseconds duration) = 0;

  // What the pieces of an update cost this platform; the same object for the port's life.
  virtual const UpdatePrices& Prices() const = 0;
};

}  // namespace console
