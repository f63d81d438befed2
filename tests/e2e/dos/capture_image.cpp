/*
 * Decodes a PNG screen capture with libpng's simplified API and turns each pixel's RGB value into
 * a palette number, giving nothing instead of a partial image when either step of the read fails.
 */
#include "e2e/dos/capture_image.hpp"

#include <png.h>

#include <array>
#include <cstring>

namespace testing_support {
namespace {

// The 16 colours as DOSBox draws them, in the palette's order.
constexpr std::array<std::uint32_t, 16> kPalette{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

std::int8_t PaletteColour(const png_byte* rgb) {
  const std::uint32_t value = (static_cast<std::uint32_t>(rgb[0]) << 16) |
                              (static_cast<std::uint32_t>(rgb[1]) << 8) | rgb[2];
  for (std::size_t number = 0; number < kPalette.size(); ++number) {
    // Only an exact match counts: 0xAA5500 gives 6, while 0xAA5501 matches no entry and gives
    // kNoPaletteColour.
    if (kPalette[number] == value) return static_cast<std::int8_t>(number);
  }
  return kNoPaletteColour;
}

}  // namespace

std::optional<CaptureImage> ReadCapture(const std::filesystem::path& file) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, file.c_str()) == 0) return std::nullopt;
  // The begin call fills in the file's own format, so RGB is set after it and before
  // PNG_IMAGE_SIZE, which works out the buffer from the format: three bytes a pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  CaptureImage capture;
  capture.width = static_cast<int>(image.width);
  capture.height = static_cast<int>(image.height);
  capture.colours.reserve(rgb.size() / 3);
  for (std::size_t at = 0; at + 2 < rgb.size(); at += 3) {
    capture.colours.push_back(PaletteColour(&rgb[at]));
  }
  return capture;
}

}  // namespace testing_support
