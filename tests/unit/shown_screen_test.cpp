/*
 * Checks that the updates worked out for a screen turn what the platform shows into what the model
 * holds, at the least cost under a given price list. Frames draw on a model, the shown screen
 * compares it with what it believes is displayed, and the resulting update is carried out on a
 * simulated platform screen, which is then compared with the model cell by cell. A table of small
 * cases pins down exactly what is sent, and a random test repeats only the comparison over long
 * sequences. Each frame must be followed by its update, since the next one builds on the state it
 * leaves.
 */
#include "console/shown_screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/platform_port.hpp"
#include "console/screen_model.hpp"
#include "console/update_prices.hpp"
#include "unit/platform_screen.hpp"
#include "unit/round_prices.hpp"
#include "unit/sent_update.hpp"

namespace console {
namespace {

using console_test::CallPrices;
using console_test::CellPrices;
using console_test::kLeftByOthers;

using console_test::PlatformScreen;
using console_test::Sent;
using console_test::SentOf;
using console_test::TerminalPrices;

constexpr Attribute kRed{4, false};
constexpr Attribute kBlue{1, false};
constexpr Attribute kYellow{14, false};

// The model written as the console writes it, the shown screen, and the platform's screen that
// the updates are carried out on.
class Screens {
 public:
  // The planner and the simulated platform get the same price list, and the check below takes from
  // it whether the colour of every blank matters.
  Screens(int columns, int rows, const UpdatePrices& prices)
      : model_(columns, rows, Attribute{}),
        shown_(columns, rows, prices),
        platform_(columns, rows, prices),
        blank_colour_shows_(prices.BlankColourShows()) {}

  // A clear settles every cell of the model, so from here on the check no longer accepts cells
  // that others left.
  void Clear() {
    model_.Clear();
    whole_screen_owed_ = true;
  }
  void Move(int column, int row) { model_.MoveCursor(Position{column, row}); }
  void Colour(Attribute attribute) { model_.SetAttribute(attribute); }

  // Bytes go in one by one because the model interprets controls as well as text. The cast keeps a
  // byte such as 0xB3 from turning negative where char is signed, and each bell is tallied here
  // for the check after the update.
  void Draw(std::string_view bytes) {
    for (const char byte : bytes) {
      model_.Write(static_cast<std::uint8_t>(byte));
      bells_ += byte == '\a' ? 1 : 0;
    }
  }

  // Another program drew over everything, as while the console was stopped.
  void Forget() {
    // Both sides have to be told: the shown screen so that it stops relying on what it sent
    // before, the platform so that its cells really hold something else. Telling only one would
    // let a missing repaint pass or make a right update fail.
    shown_.Forget();
    platform_.LeaveToOthers();
    whole_screen_owed_ = true;
  }

  // Takes the update, carries it out on the platform's screen and checks that it shows the model.
  std::optional<ScreenUpdate> Present() {
    // No update means nothing to send, but the check runs even then, so an update wrongly held
    // back fails just as a wrong one does.
    std::optional<ScreenUpdate> update = shown_.UpdateTo(model_);
    if (update) {
      platform_.Apply(*update);
    }
    ExpectPlatformShowsModel();
    return update;
  }

  const PlatformScreen& Platform() const { return platform_; }

 private:
  // Until a clear or a repaint is owed, cells nobody wrote keep what others left there. Under the
  // cursor a blank's colour shows too: some terminals draw the cursor in it; and everywhere where
  // the prices say so.
  void ExpectPlatformShowsModel() const {
    // Positions count from 1 in both directions, so the last row and column are included.
    for (int row = 1; row <= model_.Rows(); ++row) {
      for (int column = 1; column <= model_.Columns(); ++column) {
        const Position at{column, row};
        const Cell& shown = platform_.At(at);
        // Before a clear or a Forget, a cell still holding what others left is passed over,
        // because the model's blank there was never asked for.
        if (!whole_screen_owed_ && shown == kLeftByOthers) {
          continue;
        }
        const Cell& wanted = model_.CellAt(at);
        // Equality includes the colour, LooksSame does not for blanks. A yellow blank shown where
        // a red one is wanted therefore passes at terminal prices, but fails under the cursor, or
        // anywhere at video memory prices.
        const bool colour_shows = blank_colour_shows_ || at == model_.Cursor();
        EXPECT_TRUE(colour_shows ? shown == wanted : LooksSame(shown, wanted))
            << "at " << column << "," << row << ": shown '" << shown.character << "' in "
            << int{shown.attribute.foreground.value_or(99)} << ", wanted '" << wanted.character
            << "' in " << int{wanted.attribute.foreground.value_or(99)};
      }
    }
    // The cursor has to match even when no update was sent. Bells are compared as totals since the
    // start, as the count here is never set back.
    EXPECT_EQ(platform_.Cursor(), model_.Cursor());
    EXPECT_EQ(platform_.Bells(), bells_);
  }

  ScreenModel model_;
  ShownScreen shown_;
  PlatformScreen platform_;
  bool blank_colour_shows_;
  // Never goes back to false: after the first clear or Forget, every cell has to match for the
  // rest of this object's life.
  bool whole_screen_owed_ = false;
  int bells_ = 0;
};

// Small enough to write whole rows out in the table. The terminal and video memory prices below
// are built from this size, so they suit only screens of it.
constexpr int kColumns = 10;
constexpr int kRows = 4;
// The cases keep pointers to these, so they stand at namespace scope and outlive every test.
const TerminalPrices kTerminal(kColumns);
const CallPrices kConsole;
const CellPrices kVideoMemory(kColumns* kRows);

using Frame = std::function<void(Screens&)>;

// Frames drawn one after another, each followed by an update; the last one's update is `sent`
// (none: nothing to send). `rows`, when given, is what the platform shows afterwards. Every case
// names its frames and what they send; the rest may be left out.
struct UpdateCase {
  // Also becomes part of the test's name, so it has to be unique in the table and made of letters,
  // digits or underscores only, as GoogleTest requires.
  const char* name;
  std::vector<Frame> frames;
  std::optional<Sent> sent;
  // May hold fewer rows than the screen has; the rows after the last one given are not compared.
  std::vector<std::string> rows = {};
  const UpdatePrices* prices = &kTerminal;
};

// GoogleTest finds this by the argument's namespace and prints the name for a failing case, where
// it would otherwise dump the struct's bytes.
void PrintTo(const UpdateCase& test, std::ostream* out) { *out << test.name; }

class ShownScreenUpdates : public testing::TestWithParam<UpdateCase> {};

TEST_P(ShownScreenUpdates, SendWhatTurnsThePlatformsScreenIntoTheModel) {
  const UpdateCase& test = GetParam();
  // Every case starts with a fresh set of screens, on which nothing is known of the platform's
  // cells until a clear.
  Screens screens(kColumns, kRows, *test.prices);
  std::optional<ScreenUpdate> update;
  for (const Frame& frame : test.frames) {
    frame(screens);
    // Each frame overwrites the result, so the earlier frames only set the stage and the last
    // one's update is compared. They are still checked inside Present.
    update = screens.Present();
  }
  // The update is reduced to the form the table uses; an empty optional equals the expectation
  // only when the case expects nothing to be sent.
  EXPECT_EQ(update ? std::optional(SentOf(*update)) : std::nullopt, test.sent);
  for (std::size_t row = 0; row < test.rows.size(); ++row) {
    EXPECT_EQ(screens.Platform().Row(static_cast<int>(row + 1)), test.rows[row]) << "row " << row;
  }
}

// Cleared in its own colour each time, so the blank under the cursor is too.
void Menu(Screens& s) {
  // The colour has to be set before the clear, which fills with the colour in force. The word
  // takes columns 3 to 6 of row 2, and the cursor is parked on a blank of the last row.
  s.Colour(kRed);
  s.Clear();
  s.Move(3, 2);
  s.Draw("Menu");
  s.Move(1, 4);
}

// Leaves the cursor at column 2 of the bottom row, right after the d, so that the next line feed
// scrolls.
void FourRows(Screens& s) {
  s.Clear();
  s.Draw("a\r\nb\r\nc\r\nd");
}

// A question mark is how the platform's row text spells a cell that others left, so these rows
// tell untouched cells from cleared ones.
const std::string kOthersRow(kColumns, '?');
const std::string kBlankRow(kColumns, ' ');

const UpdateCase kUpdateCases[] = {
    {
        .name = "ClearAndTheSameDrawingSendNothing",
        .frames = {Menu, Menu},
        .sent = std::nullopt,
    },
    {
        .name = "ClearAndTheSameDrawingElsewhereMoveTheCursorOnly",
        .frames = {Menu,
                   [](Screens& s) {
                     Menu(s);
                     s.Move(7, 3);
                   }},
        .sent = Sent{.cursor = {7, 3}},
    },
    {
        .name = "OneChangedCellIsOneRunOfOneCell",
        .frames = {Menu,
                   [](Screens& s) {
                     s.Move(4, 2);
                     s.Draw("E");
                     s.Move(1, 4);
                   }},
        .sent = Sent{.runs = {{.start = {4, 2}, .text = "E"}}, .cursor = {1, 4}},
    },
    {
        .name = "MostOfTheScreenChangedIsAClearAndARedraw",
        .frames = {[](Screens& s) {
                     s.Clear();
                     // Fills 39 of the 40 cells, stopping short of the last one so that nothing
                     // wraps or scrolls. A clear costs 4 at terminal prices, while blanking rows 2
                     // to 4 alone would take three erases at 3 each, and moves between them.
                     s.Draw(std::string(3 * kColumns + kColumns - 1, 'x'));
                   },
                   [](Screens& s) {
                     s.Clear();
                     s.Draw("Hi");
                   }},
        .sent = Sent{.clear = true, .runs = {{.start = {1, 1}, .text = "Hi"}}, .cursor = {3, 1}},
        .rows = {"Hi        ", kBlankRow, kBlankRow, kBlankRow},
    },
    {
        .name = "ScrollBeforeAClearAndARedrawIsLeftOut",
        .frames = {[](Screens& s) {
                     s.Clear();
                     s.Draw(std::string(3 * kColumns + kColumns - 1, 'x'));
                   },
                   [](Screens& s) {
                     // The cursor is on the bottom row, so this line feed scrolls the model, but
                     // the clear right after it wipes out whatever the scroll moved.
                     s.Draw("\n");
                     s.Clear();
                     s.Draw("Hi");
                   }},
        .sent = Sent{.clear = true, .runs = {{.start = {1, 1}, .text = "Hi"}}, .cursor = {3, 1}},
        .rows = {"Hi        ", kBlankRow, kBlankRow, kBlankRow},
    },
    {
        .name = "UnknownScreenGetsOnlyTheWrittenCells",
        .frames = {[](Screens& s) {
          // With no clear before it, only these three cells are written. The blank between the
          // letters counts as written too, so it replaces what others left there, while the cells
          // around it keep theirs.
          s.Move(4, 2);
          s.Draw("a b");
        }},
        .sent = Sent{.runs = {{.start = {4, 2}, .text = "a b"}}, .cursor = {7, 2}},
        .rows = {kOthersRow, "???a b????", kOthersRow, kOthersRow},
    },
    {
        .name = "ClearMakesTheUnknownScreenKnown",
        .frames = {[](Screens& s) {
                     s.Move(4, 2);
                     s.Draw("ab");
                   },
                   [](Screens& s) {
                     // Little is known of the screen so far, so cells outside the two letters
                     // can't be taken for blank; only a real clear settles them.
                     s.Clear();
                     s.Draw("x");
                   }},
        .sent = Sent{.clear = true, .runs = {{.start = {1, 1}, .text = "x"}}, .cursor = {2, 1}},
        .rows = {"x         ", kBlankRow, kBlankRow, kBlankRow},
    },
    {
        .name = "AfterTheClearOnlyChangesGoOut",
        .frames = {[](Screens& s) { s.Move(4, 2); },
                   [](Screens& s) {
                     s.Clear();
                     s.Draw("x");
                   },
                   [](Screens& s) {
                     s.Move(1, 1);
                     s.Draw("y");
                   }},
        .sent = Sent{.runs = {{.start = {1, 1}, .text = "y"}}, .cursor = {2, 1}},
    },
    {
        .name = "ForgetRepaintsEveryVisibleCellOnAClearedScreen",
        .frames = {[](Screens& s) {
                     // The second frame draws nothing, so all it sends comes from Forget: the
                     // clear supplies the blanks, and the visible cells follow row by row.
                     Menu(s);
                     s.Move(2, 3);
                     s.Draw("Q");
                     s.Move(1, 4);
                   },
                   [](Screens& s) { s.Forget(); }},
        .sent = Sent{.clear = true,
                     .runs = {{.start = {3, 2}, .text = "Menu"}, {.start = {2, 3}, .text = "Q"}},
                     .cursor = {1, 4}},
        .rows = {kBlankRow, "  Menu    ", " Q        ", kBlankRow},
    },
    {
        .name = "ForgetBeforeTheScreenWasKnownRepaintsToo",
        .frames = {[](Screens& s) {
                     // These two letters are all that was ever written, yet after Forget the whole
                     // screen is owed, so the other cells end up blank and no longer as others
                     // left them.
                     s.Move(4, 2);
                     s.Draw("ab");
                   },
                   [](Screens& s) { s.Forget(); }},
        .sent = Sent{.clear = true, .runs = {{.start = {4, 2}, .text = "ab"}}, .cursor = {6, 2}},
        .rows = {kBlankRow, "   ab     ", kBlankRow, kBlankRow},
    },
    {
        .name = "ScrollGoesFirstAndOnlyTheCellsThatDifferFollow",
        .frames = {FourRows,
                   [](Screens& s) {
                     // The line feed on row 4 pushes the a out, moves b, c and d to rows 1 to 3
                     // and puts the e on row 4. With B written over b, two cells differ after a
                     // scroll of one row.
                     s.Draw("\r\ne");
                     s.Move(1, 1);
                     s.Draw("B");
                     s.Move(2, 4);
                   }},
        .sent = Sent{.scrolled_rows = 1,
                     .runs = {{.start = {1, 1}, .text = "B"}, {.start = {1, 4}, .text = "e"}},
                     .cursor = {2, 4}},
        .rows = {"B         ", "c         ", "d         ", "e         "},
    },
    {
        .name = "ScrollOnAnUnknownScreenKeepsWhatOthersLeft",
        .frames = {[](Screens& s) {
          // The z is written on row 4 and then carried up to row 3. Runs name places as they are
          // after the scroll, hence the run at row 3, and rows 1 and 2 still show what others
          // left.
          s.Move(1, 4);
          s.Draw("z\r\n");
        }},
        .sent = Sent{.scrolled_rows = 1,
                     .runs = {{.start = {1, 3}, .text = "z"}},
                     .cursor = {1, 4}},
        .rows = {kOthersRow, kOthersRow, "z?????????", kBlankRow},
    },
    {
        .name = "ScrollsBeyondTheScreenAreOneScreenful",
        .frames = {FourRows, [](Screens& s) { s.Draw(std::string(9, '\n')); }},
        .sent = Sent{.scrolled_rows = kRows, .cursor = {2, 4}},
        .rows = {kBlankRow, kBlankRow, kBlankRow, kBlankRow},
        .prices = &kConsole,
    },
    {
        .name = "ScrollingEveryRowOutCostsMoreThanAClear",
        .frames = {FourRows, [](Screens& s) { s.Draw(std::string(9, '\n')); }},
        .sent = Sent{.clear = true, .cursor = {2, 4}},
        .rows = {kBlankRow, kBlankRow, kBlankRow, kBlankRow},
    },
    {
        .name = "ScrollThatChangesNothingVisibleSendsNothing",
        .frames = {[](Screens& s) {
                     s.Clear();
                     s.Move(1, kRows);
                   },
                   [](Screens& s) {
                     s.Clear();
                     s.Move(1, kRows);
                     // Four line feeds on the bottom row scroll four times, but only blanks move
                     // and the cursor ends where it began, so the scrolls can be dropped.
                     s.Draw(std::string(kRows - 1, '\n') + "\r\n");
                   }},
        .sent = std::nullopt,
    },
    {
        .name = "ScrollThatTheDrawingUndoesIsLeftOut",
        .frames = {[](Screens& s) {
                     s.Clear();
                     s.Move(1, kRows);
                     s.Draw("x");
                   },
                   [](Screens& s) {
                     s.Clear();
                     s.Move(1, kRows);
                     // Scrolls a blank screen by one row, after which the x goes back to its old
                     // place. The model then equals what is shown, so sending the scroll would
                     // only force the x to be written again.
                     s.Draw("\n");
                     s.Move(1, kRows);
                     s.Draw("x");
                   }},
        .sent = std::nullopt,
    },
    {
        .name = "BellsAreCounted",
        .frames = {Menu, [](Screens& s) { s.Draw("\a"); }, [](Screens& s) { s.Draw("\a\a"); }},
        .sent = Sent{.bells = 2, .cursor = {1, 4}},
    },
    {
        .name = "BlanksInAnotherAttributeLookTheSame",
        .frames = {[](Screens& s) {
                     Menu(s);
                     // Both frames leave the cursor on the M. On a blank it would make that
                     // blank's colour count, and the second frame would have something to send.
                     s.Move(3, 2);
                   },
                   [](Screens& s) {
                     s.Colour(kBlue);
                     s.Clear();
                     s.Colour(kRed);
                     s.Move(3, 2);
                     s.Draw("Menu");
                     s.Colour(kYellow);
                     s.Move(7, 2);
                     s.Draw("  ");
                     s.Move(3, 2);
                   }},
        .sent = std::nullopt,
    },
    {
        .name = "TheBlankUnderTheCursorIsShownInItsOwnColour",
        .frames = {Menu,
                   [](Screens& s) {
                     Menu(s);
                     s.Colour(kYellow);
                     // The backspace returns the cursor onto the yellow blank just written. That
                     // cell was a red blank before, so the run of one blank is sent for its colour
                     // alone.
                     s.Draw(" \b");
                   }},
        .sent = Sent{.runs = {{.start = {1, 4}, .text = " "}}, .cursor = {1, 4}},
    },
    {
        .name = "AnEraseOverTheCursorTakesTheColourOfTheBlankThere",
        .frames = {[](Screens& s) {
                     s.Clear();
                     s.Colour(kRed);
                     s.Move(2, 3);
                     s.Draw("message");
                   },
                   [](Screens& s) {
                     // All blanks of this frame are yellow except the blue one under the cursor at
                     // column 5. One erase gives its whole stretch a single colour, and it has to
                     // be blue, because only the blank under the cursor is compared with its
                     // colour here.
                     s.Colour(kYellow);
                     s.Clear();
                     s.Colour(kBlue);
                     s.Move(5, 3);
                     s.Draw(" ");
                     s.Move(5, 3);
                   }},
        .sent = Sent{.runs = {{.start = {1, 3}, .text = kBlankRow, .erase = true}},
                     .cursor = {5, 3}},
        .rows = {kBlankRow, kBlankRow, kBlankRow, kBlankRow},
    },
    {
        .name = "ARepaintWritesTheBlankUnderTheCursorInItsColour",
        .frames = {Menu,
                   [](Screens& s) {
                     // The repaint's clear already makes this cell blank, but the cursor stands on
                     // it, so it still gets a run of its own to show the blue.
                     s.Colour(kBlue);
                     s.Move(2, 3);
                     s.Draw(" ");
                     s.Move(2, 3);
                     s.Forget();
                   }},
        .sent = Sent{.clear = true,
                     .runs = {{.start = {3, 2}, .text = "Menu"}, {.start = {2, 3}, .text = " "}},
                     .cursor = {2, 3}},
    },
    {
        .name = "AScrollBringsItsRowInInTheColourInForce",
        .frames = {FourRows,
                   [](Screens& s) {
                     // Set before the line feed, so that the row scrolled in is yellow. The cursor
                     // lands on that row, and as no run follows the scroll, the platform's new row
                     // must already have the right colour.
                     s.Colour(kYellow);
                     s.Draw("\r\n");
                   }},
        .sent = Sent{.scrolled_rows = 1, .cursor = {1, 4}},
        .rows = {"b         ", "c         ", "d         ", kBlankRow},
    },
    {
        .name = "RunsStopAtTheRowsEnd",
        .frames = {[](Screens& s) { s.Clear(); },
                   [](Screens& s) {
                     // The four bytes wrap from column 10 to the next row. They are consecutive in
                     // the drawing but give two runs of two cells, one in each row.
                     s.Move(9, 1);
                     s.Draw("abcd");
                   }},
        .sent = Sent{.runs = {{.start = {9, 1}, .text = "ab"}, {.start = {1, 2}, .text = "cd"}},
                     .cursor = {3, 2}},
    },
    {
        .name = "ThreeUnchangedCellsBetweenChangesAreWrittenAgain",
        .frames = {[](Screens& s) {
                     s.Clear();
                     s.Draw("abcdefgh");
                   },
                   [](Screens& s) {
                     // Between A and E lie b, c and d: writing them again costs 3, a move costs 4,
                     // so one run covers all five cells.
                     s.Move(1, 1);
                     s.Draw("A");
                     s.Move(5, 1);
                     s.Draw("E");
                     s.Move(1, 4);
                   }},
        .sent = Sent{.runs = {{.start = {1, 1}, .text = "AbcdE"}}, .cursor = {1, 4}},
    },
    {
        .name = "FourUnchangedCellsAreMovedOver",
        .frames = {[](Screens& s) {
                     s.Clear();
                     s.Draw("abcdefgh");
                   },
                   [](Screens& s) {
                     // Between A and F lie four cells: writing them again costs 4, the same as a
                     // move, and the tie goes to the move.
                     s.Move(1, 1);
                     s.Draw("A");
                     s.Move(6, 1);
                     s.Draw("F");
                     s.Move(1, 4);
                   }},
        .sent = Sent{.runs = {{.start = {1, 1}, .text = "A"}, {.start = {6, 1}, .text = "F"}},
                     .cursor = {1, 4}},
    },
    {
        .name = "CellsOthersLeftAreNeverBridged",
        .frames = {[](Screens& s) {
          // The cell between the letters holds something unknown, so running across it would
          // overwrite what others left, however cheap that is.
          s.Draw("A");
          s.Move(3, 1);
          s.Draw("C");
        }},
        .sent = Sent{.runs = {{.start = {1, 1}, .text = "A"}, {.start = {3, 1}, .text = "C"}},
                     .cursor = {4, 1}},
        .rows = {"A?C???????"},
    },
    {
        .name = "CellsShownBeforeAreBridgedOnAnUnknownScreen",
        .frames = {[](Screens& s) { s.Draw("abc"); },
                   [](Screens& s) {
                     // The b was sent in the first frame, so it is known although the rest of the
                     // screen is not, and writing it again costs 1 against 4 for a move.
                     s.Move(1, 1);
                     s.Draw("A");
                     s.Move(3, 1);
                     s.Draw("C");
                   }},
        .sent = Sent{.runs = {{.start = {1, 1}, .text = "AbC"}}, .cursor = {4, 1}},
        .rows = {"AbC???????"},
    },
    {
        .name = "BlanksToTheRowsEndAreErased",
        .frames = {[](Screens& s) {
                     // The word leaves seven cells of row 3 to blank. Written they would cost 7,
                     // while an erase reaching the row's end costs 3.
                     Menu(s);
                     s.Move(2, 3);
                     s.Draw("message");
                     s.Move(1, 4);
                   },
                   Menu},
        .sent = Sent{.runs = {{.start = {1, 3}, .text = kBlankRow, .erase = true}},
                     .cursor = {1, 4}},
        .rows = {kBlankRow, "  Menu    ", kBlankRow},
    },
    {
        .name = "BlanksBeforeTextAreErasedFromTheRowsStart",
        .frames = {[](Screens& s) {
                     s.Clear();
                     s.Draw("abcdefgh");
                   },
                   [](Screens& s) {
                     s.Move(1, 1);
                     // Six blanks cost 6 when written, while an erase from the row's start costs
                     // 4. It stops before the g, so that the g and the h stay.
                     s.Draw("      ");
                     s.Move(1, 3);
                   }},
        .sent = Sent{.runs = {{.start = {1, 1}, .text = "      ", .erase = true}},
                     .cursor = {1, 3}},
        .rows = {"      gh  "},
    },
    {
        .name = "AFewBlanksAreWrittenRatherThanErased",
        .frames = {[](Screens& s) {
                     s.Clear();
                     s.Draw("ab");
                   },
                   [](Screens& s) {
                     // One blank costs 1 to write and an erase to the row's end 3, so it goes out
                     // as text.
                     s.Move(2, 1);
                     s.Draw(" ");
                   }},
        .sent = Sent{.runs = {{.start = {2, 1}, .text = " "}}, .cursor = {3, 1}},
    },
    {
        .name = "OnTheConsoleARunTakesAlongAnyUnchangedStretch",
        .frames = {[](Screens& s) {
                     s.Clear();
                     s.Draw("abcdefgh");
                   },
                   [](Screens& s) {
                     // Characters are free here and each run costs 1, so a single run across the
                     // six unchanged letters beats two runs.
                     s.Move(1, 1);
                     s.Draw("A");
                     s.Move(8, 1);
                     s.Draw("H");
                     s.Move(1, 4);
                   }},
        .sent = Sent{.runs = {{.start = {1, 1}, .text = "AbcdefgH"}}, .cursor = {1, 4}},
        .prices = &kConsole,
    },
    {
        .name = "OnTheConsoleBlanksAreWrittenInTheRun",
        .frames = {[](Screens& s) {
                     // An erase costs 2 at these prices and a run 1, so the blanks go out as text
                     // and cover just the seven cells that differ.
                     Menu(s);
                     s.Move(2, 3);
                     s.Draw("message");
                     s.Move(1, 4);
                   },
                   Menu},
        .sent = Sent{.runs = {{.start = {2, 3}, .text = "       "}}, .cursor = {1, 4}},
        .prices = &kConsole,
    },
    {
        .name = "InVideoMemoryEveryBlankTakesTheColourOfTheClear",
        .frames = {Menu,
                   [](Screens& s) {
                     s.Colour(kYellow);
                     s.Move(2, 3);
                     s.Draw("message");
                     s.Move(1, 4);
                   },
                   [](Screens& s) {
                     // Yellow is still in force from the frame before, so this clear turns all
                     // blanks yellow. The red Menu is unchanged and splits row 2 into runs of 2
                     // and 4 cells. Together the runs store 10 + 2 + 4 + 10 + 10 = 36 cells, fewer
                     // than the 40 of a clear.
                     s.Clear();
                     s.Colour(kRed);
                     s.Move(3, 2);
                     s.Draw("Menu");
                     s.Move(1, 4);
                   }},
        .sent = Sent{.runs = {{.start = {1, 1}, .text = kBlankRow},
                              {.start = {1, 2}, .text = "  "},
                              {.start = {7, 2}, .text = "    "},
                              {.start = {1, 3}, .text = kBlankRow},
                              {.start = {1, 4}, .text = kBlankRow}},
                     .cursor = {1, 4}},
        .rows = {kBlankRow, "  Menu    ", kBlankRow, kBlankRow},
        .prices = &kVideoMemory,
    },
};

INSTANTIATE_TEST_SUITE_P(Frames, ShownScreenUpdates, testing::ValuesIn(kUpdateCases),
                         [](const testing::TestParamInfo<UpdateCase>& test) {
                           return std::string(test.param.name);
                         });

// Drawing of every kind at random, from a fixed seed: clears, moves, colours, bytes of the
// writing rule, and now and then another program drawing over everything.
class RandomDrawing {
 public:
  RandomDrawing(int columns, int rows) : columns_(columns), rows_(rows) {}

  void Frame(Screens& screens) {
    // One frame in thirty on average starts with a Forget, before the drawing, so that the same
    // update has to cover both.
    if (Below(30) == 0) {
      screens.Forget();
    }
    // Takes 0 to 5 steps; a frame without steps checks that an unchanged model is handled as well.
    for (int step = Below(6); step > 0; --step) {
      Step(screens);
    }
  }

 private:
  // Gives 0 to bound - 1. The bound must be above zero, or the remainder is undefined.
  int Below(int bound) { return static_cast<int>(random_() % static_cast<unsigned>(bound)); }

  void Step(Screens& screens) {
    // Values 3 to 7 all draw text, so five steps in eight write bytes and the other three kinds
    // get one in eight each.
    switch (Below(8)) {
      case 0:
        screens.Clear();
        break;
      case 1:
        screens.Move(1 + Below(columns_), 1 + Below(rows_));
        break;
      case 2:
        screens.Colour(AttributeOfColour(static_cast<std::uint8_t>(Below(256))));
        break;
      default:
        Draw(screens);
    }
  }

  void Draw(Screens& screens) {
    // Each byte is equally likely, and the blank stands here twice to come up twice as often. The
    // last byte lies beyond ASCII, which costs 3 at terminal prices where a letter costs 1.
    constexpr std::string_view kBytes = "xy  \r\n\b\a\xb3";
    // Up to one byte short of two rows, so text often wraps, and near the bottom it scrolls.
    for (int length = Below(columns_ * 2); length > 0; --length) {
      const auto index = static_cast<std::size_t>(Below(static_cast<int>(kBytes.size())));
      screens.Draw(kBytes.substr(index, 1));
    }
  }

  int columns_;
  int rows_;
  // The fixed seed makes a failure repeat on the next run, and since each price list gets a new
  // generator, all three face the same drawing.
  std::minstd_rand random_{11};
};

// Frame after frame, each update leaves the platform's screen showing the model (the check is in
// Present).
TEST(ShownScreen, EveryUpdateMakesThePlatformShowTheModel) {
  // Besides two ordinary sizes, a screen of one cell, where the first column is also the last and
  // every line feed scrolls.
  for (const auto& [columns, rows] : {std::pair{10, 4}, std::pair{80, 25}, std::pair{1, 1}}) {
    SCOPED_TRACE(testing::Message() << columns << " by " << rows);
    // Built anew for each size, because the prices depend on it: the table's terminal would take
    // column 10 for the end of an 80-column row.
    const TerminalPrices terminal(columns);
    const CellPrices video_memory(columns * rows);
    for (const UpdatePrices* prices :
         {static_cast<const UpdatePrices*>(&terminal), static_cast<const UpdatePrices*>(&kConsole),
          static_cast<const UpdatePrices*>(&video_memory)}) {
      Screens screens(columns, rows, *prices);
      RandomDrawing drawing(columns, rows);
      // Stops at the first failure, since later frames build on the wrong screen and would only
      // repeat it. The failure stays set, so the remaining sizes and price lists are skipped too.
      for (int frame = 0; frame < 400 && !testing::Test::HasFailure(); ++frame) {
        drawing.Frame(screens);
        screens.Present();
      }
    }
  }
}

}  // namespace
}  // namespace console
