#pragma once

#include <cstddef>
#include <string_view>

#include "installer/installer_state.hpp"

namespace installer {

// Between the program file and the host directory in the module's program line.
inline constexpr std::string_view EntrySeparator = " * ";
// What ends each line of the game's list.
inline constexpr std::string_view ListLineEnd = "\r\n";

// One part of the module's entry in the game's list: one of the two answers, as typed, or a text
// that stands in every entry.
struct EntryPart {
  enum class Kind { kModuleDir, kHostDir, kText };
  Kind kind;
  std::string_view text;  // kText only
};

// The entry, part by part: the program line (module directory, program file, separator, host
// directory) and the coded name, each ended by CR LF. Building the entry, recognising what an
// interrupted append left of one and bounding how long that can be all follow this table.
inline constexpr EntryPart kEntryParts[] = {
    {EntryPart::Kind::kModuleDir, {}},        {EntryPart::Kind::kText, ModuleExe},
    {EntryPart::Kind::kText, EntrySeparator}, {EntryPart::Kind::kHostDir, {}},
    {EntryPart::Kind::kText, ListLineEnd},    {EntryPart::Kind::kText, CodedName},
    {EntryPart::Kind::kText, ListLineEnd},
};

// The longest entry there can be: both answers as long as the console takes them.
constexpr std::size_t LongestEntry() {
  std::size_t length = 0;
  for (const EntryPart& part : kEntryParts) {
    length += part.kind == EntryPart::Kind::kText ? part.text.size() : kMaxAnswerLength;
  }
  return length;
}

}  // namespace installer
