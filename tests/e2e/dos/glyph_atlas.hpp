#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/dos/capture_image.hpp"

namespace testing_support {

inline constexpr int kUnreadable = -1;

// One text cell as a capture shows it: its character (a code page 437 byte) and its colours. A
// cell of one colour is a blank whose foreground cannot be seen (kNoPaletteColour).
struct DosCell {
  int character = kUnreadable;
  int foreground = kNoPaletteColour;
  int background = kNoPaletteColour;

  bool operator==(const DosCell&) const = default;
};

// The text screen read from a capture, and the cursor found by comparing captures: (0, 0) when
// none was seen.
struct DosScreen {
  int columns = 0;
  int rows = 0;
  std::vector<DosCell> cells;  // row by row from the top left
  int cursor_column = 0;
  int cursor_row = 0;

  // The cell at (column, row), counted from (1, 1); an unreadable one off the screen.
  DosCell Cell(int column, int row) const;

  // The characters of the row, '\0' for an unreadable cell; empty for a row off the screen.
  std::string RowText(int row) const;
};

// The glyphs of DOSBox's text font, learnt from a capture of the atlas program, against which
// every other capture is read. Glyphs that look alike, or that are each other's inverse (so
// that swapping the colours of one shows the other), cannot be told apart: they read as one
// character, the one that `Alike` gives for each of them.
class GlyphAtlas {
 public:
  // The capture of the atlas program: character n in cell n, 80 to a row. Nothing, with the
  // reason in `failure`, when it does not look like one.
  static std::optional<GlyphAtlas> Learn(const CaptureImage& capture, std::string& failure);

  int CellHeight() const { return cell_height_; }

  unsigned char Alike(unsigned char character) const { return alike_[character]; }
  std::string Alike(std::string_view text) const;

  // The characters that read as the same one, as groups of two or more: for the report of what
  // a capture cannot tell apart.
  std::vector<std::string> AlikeGroups() const;

  DosScreen Read(const CaptureImage& capture) const;

 private:
  explicit GlyphAtlas(int cell_height) : cell_height_(cell_height) {}
  std::optional<std::vector<int>> ColoursOf(const CaptureImage& capture, int column, int row) const;
  DosCell ReadCell(const CaptureImage& capture, int column, int row) const;
  void GroupAlikeGlyphs(const std::array<std::string, 256>& shapes);

  int cell_height_;
  std::map<std::string, unsigned char> glyphs_;  // a glyph's lit pixels, a byte per pixel row
  std::array<unsigned char, 256> alike_{};
};

}  // namespace testing_support
