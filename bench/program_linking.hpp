#pragma once

#include <string>

namespace bench {

// How an executable is linked, read from its ELF headers: "static", "dynamic", or "dynamic,
// shared libstdc++" when it also loads the C++ runtime at start.
std::string DescribeLinking(const std::string& path);

}  // namespace bench
