#pragma once

#include <ostream>

#include "console/pc_keys.hpp"

namespace console {

// A key as the tests' messages show it: its code, or 0 and the extended code.
inline void PrintTo(const PcKey& key, std::ostream* out) {
  if (key.IsExtended()) {
    *out << "0," << static_cast<int>(key.scan);
  } else {
    *out << static_cast<int>(key.code);
  }
}

}  // namespace console
