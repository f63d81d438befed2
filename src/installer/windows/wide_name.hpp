#pragma once

#include <string>
#include <string_view>

namespace installer {

// A name as the installer holds it, in the PC code page's characters (as the console turned the
// typed keys into them), in the UTF-16 that Windows names its files in: every glyph of the code
// page is one unit there.
std::wstring WideName(std::string_view text);

}  // namespace installer
