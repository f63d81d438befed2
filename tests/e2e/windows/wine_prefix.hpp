#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// The wine prefix the exe runs in. Its drives are those its dosdevices folder linked when its
// wine server started (scripts/run-tests windows links them first): wine reads the list of drives
// once, at that start.
std::filesystem::path WinePrefix();

// The host directory behind drive `letter` (either case) of the prefix; empty when it has none.
std::filesystem::path HostDirectoryOfDrive(char letter);

// The host path as wine names it on drive Z:, the host's root.
std::string OnDriveZ(const std::filesystem::path& host_path);

}  // namespace testing_support
