/*
 * Settles empty and drive-prefixed text before chdir is reached, and turns a chdir failure into a
 * fault.
 */
#include "installer/change_directory.hpp"

#include <unistd.h>

namespace installer {

std::optional<FileFault> ChangeDirectory(const std::string& directory) {
  if (directory.empty()) {
    return std::nullopt;
  }
  // The size test guards the index: "C:" gives error 15 here, while "C" goes on to chdir.
  if (directory.size() >= 2 && directory[1] == ':') {
    return FileFault{kNoSuchDrive, StopPlace::kDrivePrefix};
  }
  if (RetryInterrupted([&] { return chdir(directory.c_str()); }) != 0) {
    return FaultFromError(errno, FileOperation::kChangeDirectory, StopPlace::kChangeDirectory);
  }
  return std::nullopt;
}

}  // namespace installer
