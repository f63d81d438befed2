/*
 * Checks the code page's tables in both directions, from byte to glyph and code point and back.
 * One test goes through every byte, and the others pin known glyphs, characters without a byte,
 * and pairs of characters that share one.
 */
#include "console/code_page_437.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace console {
namespace {

// The one code point that a glyph of one to three UTF-8 bytes holds.
char32_t DecodeUtf8(std::string_view utf8) {
  const auto lead = static_cast<unsigned char>(utf8[0]);
  if (utf8.size() == 1) {
    return lead;
  }
  // The mask strips the length bits from the lead byte. For C3 A9 it is 7F >> 2 = 1F, leaving 3,
  // and (3 << 6) | 29 gives E9, é.
  char32_t code_point = lead & (0x7FU >> utf8.size());
  for (std::size_t i = 1; i < utf8.size(); ++i) {
    code_point = (code_point << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3FU);
  }
  return code_point;
}

TEST(CodePage437, EveryByteButZeroComesBackFromItsGlyph) {
  std::set<std::string_view> glyphs;
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would never
  // end.
  for (int byte = 1; byte < 256; ++byte) {
    const std::string_view glyph = GlyphOf(static_cast<std::uint8_t>(byte));
    ASSERT_FALSE(glyph.empty()) << byte;
    EXPECT_EQ(ByteOf(DecodeUtf8(glyph)), byte) << byte;
    EXPECT_EQ(CodePointOf(static_cast<std::uint8_t>(byte)), DecodeUtf8(glyph)) << byte;
    // The insert fails for a glyph seen before, so two bytes can't share one; 255 passes beside 32
    // because its glyph is a no-break space.
    EXPECT_TRUE(glyphs.insert(glyph).second) << "glyph of " << byte << " repeats";
  }
  // Byte 0 draws as a blank, which belongs to 32.
  EXPECT_EQ(GlyphOf(0), " ");
  EXPECT_EQ(CodePointOf(0), U' ');
}

TEST(CodePage437, KnownGlyphs) {
  const struct {
    std::uint8_t byte;
    std::string_view glyph;
  } rows[] = {
      {1, "☺"},   {2, "☻"},   {3, "♥"},   {7, "•"},   {8, "◘"},          {10, "◙"},
      {13, "♪"},  {20, "¶"},  {21, "§"},  {27, "←"},  {31, "▼"},         {' ', " "},
      {'A', "A"}, {'~', "~"}, {127, "⌂"}, {128, "Ç"}, {130, "é"},        {158, "₧"},
      {176, "░"}, {179, "│"}, {201, "╔"}, {219, "█"}, {224, "α"},        {225, "ß"},
      {227, "π"}, {236, "∞"}, {251, "√"}, {254, "■"}, {255, "\xc2\xa0"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(GlyphOf(row.byte), row.glyph) << static_cast<int>(row.byte);
  }
}

TEST(CodePage437, CharactersOutsideTheCodePageHaveNoByte) {
  EXPECT_EQ(ByteOf(U'€'), std::nullopt);
  EXPECT_EQ(ByteOf(U'\u00C0'), std::nullopt);  // À
  EXPECT_EQ(ByteOf(U'\U0001F600'), std::nullopt);
  EXPECT_EQ(ByteOf(U'\x01'), std::nullopt);  // a control code is no glyph
  EXPECT_EQ(ByteOf(U'\x7F'), std::nullopt);
}

// The lookup from character to byte is many to one: β and ß both give 225, while the glyph of 225
// is ß alone.
TEST(CodePage437, BetaAndMuFindTheGlyphsTheyShareWithSharpSAndMicro) {
  EXPECT_EQ(ByteOf(U'β'), 225);
  EXPECT_EQ(ByteOf(U'μ'), 230);
  EXPECT_EQ(ByteOf(U'ß'), 225);
  EXPECT_EQ(ByteOf(U'µ'), 230);
}

}  // namespace
}  // namespace console
