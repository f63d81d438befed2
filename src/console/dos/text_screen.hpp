#pragma once

#include <cstdint>

#include "console/platform_port.hpp"
#include "console/screen_model.hpp"

namespace console {

// The PC's text screen as the BIOS set it up: its cells in video memory (at B000h for
// monochrome text, B800h for colour), the shown page, the cursor placed through the BIOS. The
// cursor's shape is never changed.
class TextScreen {
 public:
  // Keeps a standard text mode (40 or 80 columns, colour or monochrome) as found; any other mode
  // is switched to 80 by 25 colour text, light grey on black. Reads the size and the attribute of
  // the cell under the cursor.
  void Open();

  ScreenSize Size() const { return size_; }

  // The cell's attribute byte: the start's background, the foreground (the start's where the
  // attribute has none) and the blink bit.
  std::uint8_t AttributeByte(const Attribute& attribute) const;

  void Put(Position at, std::uint8_t character, std::uint8_t attribute);
  void ScrollUp(int rows, std::uint8_t attribute);  // the rows that come in are blanks in it
  void Clear(std::uint8_t attribute);
  void PlaceCursor(Position at);
  void Beep();

 private:
  std::uint16_t OffsetOf(Position at) const;

  ScreenSize size_;
  std::uint8_t page_ = 0;
  std::uint16_t page_offset_ = 0;
  std::uint8_t start_attribute_ = 0x07;
};

}  // namespace console
