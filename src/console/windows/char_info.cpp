#include "console/windows/char_info.hpp"

#include "console/code_page_437.hpp"

namespace console {
namespace {
constexpr WORD kForegroundBits = 0x0F;
constexpr WORD kBackgroundBits = 0xF0;
}  // namespace

WORD ConsoleAttributeOf(const Attribute& attribute, WORD start_attribute) {
  const WORD foreground = attribute.foreground ? (*attribute.foreground & kForegroundBits)
                                               : (start_attribute & kForegroundBits);
  return static_cast<WORD>((start_attribute & kBackgroundBits) | foreground);
}

// Every glyph of the code page lies in the Basic Multilingual Plane: one UTF-16 unit.
CHAR_INFO CharInfoOf(const Cell& cell, WORD start_attribute) {
  CHAR_INFO info{};
  info.Char.UnicodeChar = static_cast<WCHAR>(CodePointOf(cell.character));
  info.Attributes = ConsoleAttributeOf(cell.attribute, start_attribute);
  return info;
}

}  // namespace console
