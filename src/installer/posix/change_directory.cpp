#include "installer/change_directory.hpp"

#include <unistd.h>

#include <cstdint>

#include "console/code_page_437.hpp"
#include "installer/posix/retry_interrupted.hpp"

namespace installer {
namespace {

// The answer holds the PC code page's characters, as the console turned the typed keys into
// them; the file system names its directories in UTF-8, so "gäme" typed finds "gäme" on disk.
std::string FileSystemName(const std::string& directory) {
  std::string name;
  for (const char character : directory) {
    name += console::GlyphOf(static_cast<std::uint8_t>(character));
  }
  return name;
}

}  // namespace

std::optional<FileFault> ChangeDirectory(const std::string& directory) {
  if (directory.empty()) {
    return std::nullopt;
  }
  if (directory.size() >= 2 && directory[1] == ':') {
    return FileFault{kNoSuchDrive, StopPlace::kDrivePrefix};
  }
  const std::string name = FileSystemName(directory);
  if (RetryInterrupted([&] { return chdir(name.c_str()); }) != 0) {
    return FaultFromError(errno, FileOperation::kChangeDirectory, StopPlace::kChangeDirectory);
  }
  return std::nullopt;
}

}  // namespace installer
