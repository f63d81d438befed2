#include "e2e/dos/glyph_atlas.hpp"

#include <algorithm>
#include <bitset>

namespace testing_support {
namespace {

constexpr int kCellWidth = 8;
constexpr int kAtlasColumns = 80;
constexpr int kTextRows = 25;
constexpr int kColours = 16;
constexpr int kHighestBackground = 7;  // with blinking on, the background has three bits
constexpr unsigned char kBlank = ' ';

// The pixels of the cell at (column, row), from 0, that have colour `lit`: a byte per pixel row,
// its top bit the leftmost pixel.
std::string ShapeOf(const CaptureImage& capture, int column, int row, int cell_height, int lit) {
  std::string shape(static_cast<std::size_t>(cell_height), '\0');
  for (int y = 0; y < cell_height; ++y) {
    unsigned bits = 0;
    for (int x = 0; x < kCellWidth; ++x) {
      bits = (bits << 1) |
             (capture.At(column * kCellWidth + x, row * cell_height + y) == lit ? 1U : 0U);
    }
    shape[static_cast<std::size_t>(y)] = static_cast<char>(bits);
  }
  return shape;
}

std::string Inverse(std::string shape) {
  for (char& bits : shape) bits = static_cast<char>(~static_cast<unsigned char>(bits));
  return shape;
}

int LitPixels(const std::string& shape) {
  int lit = 0;
  for (const char bits : shape)
    lit += static_cast<int>(std::bitset<8>(static_cast<unsigned char>(bits)).count());
  return lit;
}

// The preferred name of a group of characters that read alike: a printable one before a control
// character, then the lowest code.
int Rank(unsigned char character) { return character >= kBlank ? character : character + 256; }

}  // namespace

DosCell DosScreen::Cell(int column, int row) const {
  if (column < 1 || column > columns || row < 1 || row > rows) return {};
  return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
}

std::string DosScreen::RowText(int row) const {
  std::string text;
  if (row < 1 || row > rows) return text;
  for (int column = 1; column <= columns; ++column) {
    const int character = Cell(column, row).character;
    text += static_cast<char>(character == kUnreadable ? 0 : character);
  }
  return text;
}

std::optional<GlyphAtlas> GlyphAtlas::Learn(const CaptureImage& capture, std::string& failure) {
  if (capture.width != kAtlasColumns * kCellWidth || capture.height % kTextRows != 0) {
    failure = "the atlas capture is " + std::to_string(capture.width) + "x" +
              std::to_string(capture.height) + ", not 80x25 text cells 8 pixels wide";
    return std::nullopt;
  }
  GlyphAtlas atlas(capture.height / kTextRows);
  const int background = capture.At(kBlank * kCellWidth, 0);
  std::array<std::string, 256> shapes;
  for (int code = 0; code < 256; ++code) {
    shapes[static_cast<std::size_t>(code)] = Inverse(ShapeOf(
        capture, code % kAtlasColumns, code / kAtlasColumns, atlas.cell_height_, background));
  }
  atlas.GroupAlikeGlyphs(shapes);
  if (atlas.Alike(0) != kBlank || atlas.Alike('A') != 'A' || atlas.glyphs_.size() < 200) {
    failure = "the atlas capture shows " + std::to_string(atlas.glyphs_.size()) +
              " different glyphs, not the 256 characters";
    return std::nullopt;
  }
  return atlas;
}

void GlyphAtlas::GroupAlikeGlyphs(const std::array<std::string, 256>& shapes) {
  for (int code = 0; code < 256; ++code)
    alike_[static_cast<std::size_t>(code)] = static_cast<unsigned char>(code);
  // Each character joins the group of the first one of the same or the inverse shape.
  for (int code = 0; code < 256; ++code) {
    const std::string& shape = shapes[static_cast<std::size_t>(code)];
    for (int other = 0; other < code; ++other) {
      const std::string& other_shape = shapes[static_cast<std::size_t>(other)];
      if (other_shape == shape || other_shape == Inverse(shape)) {
        alike_[static_cast<std::size_t>(code)] = alike_[static_cast<std::size_t>(other)];
        break;
      }
    }
  }
  // Every group is named by its preferred member.
  std::array<unsigned char, 256> name{};
  for (int code = 0; code < 256; ++code)
    name[static_cast<std::size_t>(code)] = static_cast<unsigned char>(code);
  for (int code = 0; code < 256; ++code) {
    unsigned char& group_name = name[alike_[static_cast<std::size_t>(code)]];
    if (Rank(static_cast<unsigned char>(code)) < Rank(group_name))
      group_name = static_cast<unsigned char>(code);
  }
  for (int code = 0; code < 256; ++code) {
    alike_[static_cast<std::size_t>(code)] = name[alike_[static_cast<std::size_t>(code)]];
  }
  for (int code = 0; code < 256; ++code) {
    glyphs_.emplace(shapes[static_cast<std::size_t>(code)], alike_[static_cast<std::size_t>(code)]);
  }
}

std::string GlyphAtlas::Alike(std::string_view text) const {
  std::string alike;
  for (const char character : text)
    alike += static_cast<char>(Alike(static_cast<unsigned char>(character)));
  return alike;
}

std::vector<std::string> GlyphAtlas::AlikeGroups() const {
  std::vector<std::string> groups;
  for (int name = 0; name < 256; ++name) {
    std::string members;
    for (int code = 0; code < 256; ++code) {
      if (alike_[static_cast<std::size_t>(code)] == name)
        members += (members.empty() ? "" : " ") + std::to_string(code);
    }
    if (members.find(' ') != std::string::npos) groups.push_back(members);
  }
  return groups;
}

DosScreen GlyphAtlas::Read(const CaptureImage& capture) const {
  DosScreen screen;
  screen.columns = capture.width / kCellWidth;
  screen.rows = capture.height / cell_height_;
  for (int row = 0; row < screen.rows; ++row) {
    for (int column = 0; column < screen.columns; ++column) {
      screen.cells.push_back(ReadCell(capture, column, row));
    }
  }
  return screen;
}

// The colours that the cell's pixels have, lowest first; nothing when a pixel is in none.
std::optional<std::vector<int>> GlyphAtlas::ColoursOf(const CaptureImage& capture, int column,
                                                      int row) const {
  std::bitset<kColours> present;
  for (int y = 0; y < cell_height_; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      const int colour = capture.At(column * kCellWidth + x, row * cell_height_ + y);
      if (colour == kNoPaletteColour) return std::nullopt;
      present.set(static_cast<std::size_t>(colour));
    }
  }
  std::vector<int> colours;
  for (int colour = 0; colour < kColours; ++colour) {
    if (present.test(static_cast<std::size_t>(colour))) colours.push_back(colour);
  }
  return colours;
}

// A cell of two colours is a glyph in one of them on the other; where both ways read as a glyph
// (a glyph and its inverse), the one on a background the text mode can show wins, then the one
// with fewer lit pixels.
DosCell GlyphAtlas::ReadCell(const CaptureImage& capture, int column, int row) const {
  const std::optional<std::vector<int>> colours = ColoursOf(capture, column, row);
  if (!colours) return {};
  if (colours->size() == 1) return {kBlank, kNoPaletteColour, colours->front()};
  if (colours->size() != 2) return {};
  std::optional<DosCell> best;
  std::pair<bool, int> best_rank;  // a background shown first, then the fewest lit pixels
  for (const auto& [foreground, background] :
       {std::pair{(*colours)[0], (*colours)[1]}, std::pair{(*colours)[1], (*colours)[0]}}) {
    const std::string shape = ShapeOf(capture, column, row, cell_height_, foreground);
    const auto glyph = glyphs_.find(shape);
    if (glyph == glyphs_.end()) continue;
    const std::pair<bool, int> rank{background > kHighestBackground, LitPixels(shape)};
    if (!best || rank < best_rank) {
      best = DosCell{glyph->second, foreground, background};
      best_rank = rank;
    }
  }
  return best.value_or(DosCell{});
}

}  // namespace testing_support
