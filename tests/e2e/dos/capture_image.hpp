#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace testing_support {

// One of DOSBox's screen captures, its pixels as colour numbers of the PC's 16-colour text
// palette; kNoPaletteColour where a pixel is in none of them.
inline constexpr int kNoPaletteColour = -1;

struct CaptureImage {
  int width = 0;
  int height = 0;
  std::vector<std::int8_t> colours;  // row by row from the top left

  int At(int x, int y) const {
    return colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)];
  }
};

// The PNG file read whole; nothing while it is missing or not yet completely written.
std::optional<CaptureImage> ReadCapture(const std::filesystem::path& file);

}  // namespace testing_support
