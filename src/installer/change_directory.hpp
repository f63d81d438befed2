#pragma once

#include <optional>
#include <string>

#include "installer/error_numbers.hpp"
#include "installer/installer_state.hpp"

namespace installer {

// The PC counted only the first 127 characters of the directory; an answer never has that many,
// so every one counts whole and no platform cuts it.
inline constexpr std::size_t kCountedDirectoryCharacters = 127;
static_assert(kMaxAnswerLength < kCountedDirectoryCharacters);

// Makes `directory` the working directory, as typed: an empty text changes nothing, and a text
// whose second character is ":" begins with a drive prefix (error 15 where it names no drive, and
// on a file system that has no drives). Characters outside ASCII are those of the PC code page
// and name the directory by their glyphs.
std::optional<FileFault> ChangeDirectory(const std::string& directory);

}  // namespace installer
