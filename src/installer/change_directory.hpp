#pragma once

#include <optional>
#include <string>

#include "installer/error_numbers.hpp"

namespace installer {

// Makes `directory` the working directory, as typed: an empty text changes nothing, and a text
// whose second character is ":" names a drive, which this file system does not have. Characters
// outside ASCII are those of the PC code page and name the directory by their UTF-8 glyphs.
std::optional<FileFault> ChangeDirectory(const std::string& directory);

}  // namespace installer
