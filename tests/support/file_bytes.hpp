#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace testing_support {

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A list as the game keeps it: another module's entry, both its lines ended.
inline const std::string kOldList = "C:\\OLD\\OLD.EXE * C:\\VURN\r\n`5O`#l`5d\r\n";

// `size` bytes of text whose last line is ended.
inline std::string EndedText(std::size_t size, char filler = 'L') {
  return std::string(size - 2, filler) + "\r\n";
}

// The module's two lines as the game expects them, spelled out here on their own.
inline std::string ExpectedEntry(std::string_view module_dir, std::string_view host_dir) {
  return std::string(module_dir) + "\\QUIMBREL.EXE * " + std::string(host_dir) +
         "\r\n`5T`#h`5e `#Q`5u`#i`5m`#b`5r`#e`5l`#!\r\n";
}

}  // namespace testing_support
