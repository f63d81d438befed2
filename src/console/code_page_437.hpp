#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace console {

// 32 to 126, printable ASCII: the glyph of each is the character itself, and every terminal shows
// it as typed.
constexpr bool IsPlainAscii(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }

// The Unicode character of the glyph that the PC display shows for `byte`.
char32_t CodePointOf(std::uint8_t byte);

// The UTF-8 form of the glyph that the PC display shows for `byte` (32 to 126 are themselves).
std::string_view GlyphOf(std::uint8_t byte);

// The byte whose glyph is the Unicode character `code_point`, if the code page has it.
std::optional<std::uint8_t> ByteOf(char32_t code_point);

}  // namespace console
