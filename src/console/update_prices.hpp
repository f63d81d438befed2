#pragma once

#include <cstdint>
#include <optional>

#include "console/screen_model.hpp"

namespace console {

// What each piece of a screen update costs one platform, in its own unit: a terminal pays in
// bytes, a console written through cell calls in calls. ShownScreen weighs the ways of making the
// same screen by these prices and sends the cheapest (PlanUpdate); they need only be right against
// each other.
class UpdatePrices {
 public:
  virtual ~UpdatePrices() = default;

  // Taking the cursor from `from` (empty: not known) to `to`, where the next piece starts. A run
  // that ended in a row's last column leaves `from` one column past it.
  virtual int Move(const std::optional<Position>& from, Position to) const = 0;
  // Putting the colours `to` in force where `from` are (empty: not known).
  virtual int Colour(const std::optional<Attribute>& from, const Attribute& to) const = 0;
  // Starting a run of cells, besides its cells; and one cell's character.
  virtual int RunStart() const = 0;
  virtual int Character(std::uint8_t character) const = 0;
  // Blanking `count` cells of a row from `first` on, with the cursor at CursorForErase, where it
  // stays; empty when the platform has no erase of that shape.
  virtual std::optional<int> Erase(Position first, int count) const = 0;
  virtual Position CursorForErase(Position first, int count) const = 0;
  // Blanking every cell; the cursor stays.
  virtual int Clear() const = 0;
  // Moving the whole screen up `rows` rows, with the cursor at the bottom row's first cell and the
  // colours of the rows that come in in force.
  virtual int Scroll(int rows) const = 0;
  // Whether a blank's colour shows, so that every blank must be sent in its own: where later
  // text takes the colours of the cell it lands on, as on the PC's text screen.
  virtual bool BlankColourShows() const { return false; }

  // Whether a cell that a clear, an erase or a scroll blanked shows the colours it was blanked in
  // for sure, to a cursor drawn in its cell's colours as well. Terminals differ there: some give
  // such a cell the colours in force, others their own default ones; both agree on the default.
  virtual bool BlanksShowTheirColours() const { return true; }
};

}  // namespace console
