/*
 * Translates between wine's drive names and host paths from the prefix's links and plain text
 * alone, without running wine.
 */
#include "e2e/windows/wine_prefix.hpp"

#include <cctype>
#include <string>
#include <system_error>

namespace testing_support {

std::filesystem::path WinePrefix() { return QUIMBREL_WINE_PREFIX; }

std::filesystem::path HostDirectoryOfDrive(char letter) {
  const std::filesystem::path devices = WinePrefix() / "dosdevices";
  // 'G' gives "g:"; the unsigned cast keeps tolower defined for negative chars.
  const std::string name{static_cast<char>(std::tolower(static_cast<unsigned char>(letter))), ':'};
  std::error_code error;
  const std::filesystem::path target = std::filesystem::read_symlink(devices / name, error);
  if (error) return {};
  // A relative link counts from dosdevices, so ../drive_c becomes dosdevices/../drive_c, not
  // normalised.
  return target.is_absolute() ? target : devices / target;
}

std::string OnDriveZ(const std::filesystem::path& host_path) {
  std::string name = "Z:" + host_path.string();
  for (char& character : name) {
    if (character == '/') character = '\\';
  }
  return name;
}

}  // namespace testing_support
