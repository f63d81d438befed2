/*
 * Draws by storing character and attribute words straight into video memory, and leaves the mode,
 * the cursor and the bell to BIOS video calls. Open comes first: it selects the video segment and
 * reads the size, page and page offset from which OffsetOf derives each cell's address. Put,
 * ScrollUp and Clear write through those addresses with attribute bytes already in the card's
 * form, which AttributeByte builds from the start's colours. Put takes its position as given, so
 * it must lie on the screen.
 */
#include "console/dos/text_screen.hpp"

#include "runtime/dos/far_memory.hpp"
#include "runtime/dos/services.hpp"

namespace console {
namespace {

constexpr std::uint8_t kMonochromeTextMode = 7;
constexpr std::uint8_t kColourTextMode = 3;  // 80 by 25
constexpr std::uint16_t kMonochromeSegment = 0xB000;
constexpr std::uint16_t kColourSegment = 0xB800;
constexpr std::uint8_t kBlinkBit = 0x80;
constexpr std::uint8_t kBlank = ' ';
constexpr std::uint16_t kSetupRequest = 0x10;  // BL of the alternate select: the card's setup
constexpr std::uint8_t kBell = 7;

dos::Registers Video(dos::VideoService service, std::uint8_t detail = 0, std::uint16_t bx = 0,
                     std::uint16_t dx = 0) {
  dos::Registers call = dos::Request(service, detail);
  call.bx = bx;
  call.dx = dx;
  return dos::CallVideo(call);
}

// Modes 0 to 3 are the colour text modes of 40 and 80 columns, 7 the monochrome one. Bit 7 only
// says whether the last mode change kept the screen.
std::uint8_t CurrentMode() {
  return static_cast<std::uint8_t>(Video(dos::VideoService::kReadMode).ax & 0x7Fu);
}
bool IsStandardTextMode(std::uint8_t mode) { return mode <= 3 || mode == kMonochromeTextMode; }

// Only the EGA and later keep the row count, and they answer the request for their setup.
bool KeepsRowCount() {
  // A card that does not know the request leaves BL as it was sent, so 10h coming back means no
  // answer.
  return (Video(dos::VideoService::kAlternateSelect, 0, kSetupRequest).bx & 0xFFu) != kSetupRequest;
}

std::uint16_t Word(std::uint8_t character, std::uint8_t attribute) {
  return static_cast<std::uint16_t>(attribute << 8 | character);
}

}  // namespace

void TextScreen::Open() {
  std::uint8_t mode = CurrentMode();
  if (!IsStandardTextMode(mode)) {
    Video(dos::VideoService::kSetMode, kColourTextMode);
    mode = kColourTextMode;
  }
  // The segment follows the mode in force after a possible switch, and must be selected before the
  // cell under the cursor is read below.
  dos::SelectVideoSegment(mode == kMonochromeTextMode ? kMonochromeSegment : kColourSegment);
  size_.columns = dos::PeekBiosWord(dos::kBiosColumns);
  size_.rows = KeepsRowCount() ? dos::PeekBiosByte(dos::kBiosRowsLessOne) + 1 : kLaidOutRows;
  page_ = dos::PeekBiosByte(dos::kBiosActivePage);
  page_offset_ = dos::PeekBiosWord(dos::kBiosPageOffset);
  const std::uint16_t cursor =
      Video(dos::VideoService::kReadCursor, 0, static_cast<std::uint16_t>(page_ << 8)).dx;
  // The BIOS counts from 0 with the row in the high byte: 0500h becomes column 1, row 6.
  const Position at{(cursor & 0xFF) + 1, (cursor >> 8) + 1};
  // A cursor can be parked outside the screen, where there is no cell to read; the start attribute
  // then keeps its earlier value.
  const bool on_screen = at.column <= size_.columns && at.row <= size_.rows;
  start_attribute_ = on_screen ? static_cast<std::uint8_t>(*dos::VideoCell(OffsetOf(at)) >> 8) &
                                     static_cast<std::uint8_t>(~kBlinkBit)
                               : start_attribute_;
}

std::uint8_t TextScreen::AttributeByte(const Attribute& attribute) const {
  // With a start of 17h, foreground 14 and blink give 10h, 0Eh and 80h together: 9Eh.
  const std::uint8_t foreground = attribute.foreground.value_or(start_attribute_ & 0x0F) & 0x0F;
  return static_cast<std::uint8_t>((start_attribute_ & 0x70) | foreground |
                                   (attribute.blink ? kBlinkBit : 0));
}

std::uint16_t TextScreen::OffsetOf(Position at) const {
  // Each cell takes two bytes: with 80 columns, row 2, column 3 is cell 82, 164 bytes into the
  // page.
  const int cell = (at.row - 1) * size_.columns + (at.column - 1);
  return static_cast<std::uint16_t>(page_offset_ + 2 * cell);
}

void TextScreen::Put(Position at, std::uint8_t character, std::uint8_t attribute) {
  *dos::VideoCell(OffsetOf(at)) = Word(character, attribute);
}

void TextScreen::ScrollUp(int rows, std::uint8_t attribute) {
  // Scrolling 25 rows of 80 by 3 keeps 1760 cells; scrolling by the full height or more keeps none
  // and only blanks.
  const int kept = rows >= size_.rows ? 0 : (size_.rows - rows) * size_.columns;
  const std::uint16_t from = OffsetOf(Position{1, rows + 1});
  const std::uint16_t to = OffsetOf(Position{1, 1});
  // The copy runs from the top because source and target overlap: each cell is read before a later
  // step overwrites it.
  for (int cell = 0; cell < kept; ++cell) {
    const auto step = static_cast<std::uint16_t>(2 * cell);
    *dos::VideoCell(static_cast<std::uint16_t>(to + step)) =
        *dos::VideoCell(static_cast<std::uint16_t>(from + step));
  }
  const std::uint16_t blank = Word(kBlank, attribute);
  for (int cell = kept; cell < size_.rows * size_.columns; ++cell) {
    *dos::VideoCell(static_cast<std::uint16_t>(to + 2 * cell)) = blank;
  }
}

void TextScreen::Clear(std::uint8_t attribute) {
  const std::uint16_t blank = Word(kBlank, attribute);
  const std::uint16_t first = OffsetOf(Position{1, 1});
  for (int cell = 0; cell < size_.rows * size_.columns; ++cell) {
    *dos::VideoCell(static_cast<std::uint16_t>(first + 2 * cell)) = blank;
  }
}

void TextScreen::PlaceCursor(Position at) {
  const auto row_column = static_cast<std::uint16_t>((at.row - 1) << 8 | (at.column - 1));
  Video(dos::VideoService::kPlaceCursor, 0, static_cast<std::uint16_t>(page_ << 8), row_column);
}

// The BIOS's teletype output sounds the bell for character 7 and moves nothing.
void TextScreen::Beep() {
  Video(dos::VideoService::kTeletype, kBell, static_cast<std::uint16_t>(page_ << 8));
}

}  // namespace console
