#pragma once

#include <cstddef>
#include <string_view>

namespace testing_support {

// How often `needle` stands in `haystack`, without overlaps: how often a screen was drawn, say.
inline std::size_t CountOccurrences(std::string_view haystack, std::string_view needle) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string_view::npos;
       at = haystack.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

}  // namespace testing_support
