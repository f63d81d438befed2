#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace installer {

inline constexpr std::string_view ModuleName = "The Quimbrel";
inline constexpr std::string_view ModuleExe = "\\QUIMBREL.EXE";
inline constexpr std::string_view ListFileName = "3RDPARTY.DAT";
// The module's name as the game shows it: each non-blank character behind a colour code.
inline constexpr std::string_view CodedName = "`5T`#h`5e `#Q`5u`#i`5m`#b`5r`#e`5l`#!";
// The most characters an answer can have: what the console's line takes.
inline constexpr std::size_t kMaxAnswerLength = 126;

// The whole state of one run; it starts empty and is never saved.
struct InstallerState {
  std::string HostDir;
  std::string ModuleDir;
  bool Configured = false;
  char LastKey = '\0';
};

constexpr char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace installer
