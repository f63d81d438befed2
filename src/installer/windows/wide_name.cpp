/*
 * Maps code page 437 bytes to wide characters, one for one.
 */
#include "installer/windows/wide_name.hpp"

#include <cstdint>

#include "console/code_page_437.hpp"

namespace installer {

std::wstring WideName(std::string_view text) {
  std::wstring name;
  for (const char character : text) {
    // A signed char holds 0x82 as -126; the inner cast makes it 130.
    name += static_cast<wchar_t>(console::CodePointOf(static_cast<std::uint8_t>(character)));
  }
  return name;
}

}  // namespace installer
