#include "installer/fault_hint.hpp"

#include <cstdint>

#include "console/code_page_437.hpp"
#include "installer/installer_state.hpp"

namespace installer {
namespace {

constexpr int kFirstDeviceErrorNumber = 150;

bool Covers(const FaultWords& row, const FileFault& fault) {
  const bool number_fits = row.first == kAnyOtherError ||
                           (fault.error_number >= row.first && fault.error_number <= row.last);
  return number_fits && (!row.place || *row.place == fault.place);
}

const FaultWords* RowFor(const FileFault& fault, const PlatformFaultWords& words) {
  for (const FaultWords& row : words.rows) {
    if (Covers(row, fault)) return &row;
  }
  return nullptr;
}

bool HasDrivePrefix(std::string_view host_dir) {
  return host_dir.size() >= 2 && host_dir[1] == ':';
}

// The text that stands for `name` (a placeholder's name, without its braces).
std::string Filling(std::string_view name, const FileFault& fault, std::string_view host_dir) {
  const std::string dir = host_dir.empty() ? "the current directory" : std::string(host_dir);
  const std::string list = std::string(ListFileName) + " in " + dir;
  if (name == "list") return list;
  if (name == "dir") return dir;
  if (name == "target") {
    const bool changing_directory =
        fault.place == StopPlace::kChangeDirectory || fault.place == StopPlace::kDrivePrefix;
    return changing_directory ? "the game's directory " + dir : list;
  }
  if (name == "drive") {
    return HasDrivePrefix(host_dir) ? "drive " + std::string(host_dir.substr(0, 2))
                                    : "the current drive";
  }
  if (name == "number") return std::to_string(fault.error_number);
  if (name == "code") return std::to_string(fault.error_number - kFirstDeviceErrorNumber);
  return "{" + std::string(name) + "}";
}

// `text` with each "{name}" in it filled in.
std::string FillIn(std::string_view text, const FileFault& fault, std::string_view host_dir) {
  std::string filled;
  while (!text.empty()) {
    const std::size_t open = text.find('{');
    const std::size_t close = text.find('}', open);
    if (open == std::string_view::npos || close == std::string_view::npos) {
      filled += text;
      break;
    }
    filled += text.substr(0, open);
    filled += Filling(text.substr(open + 1, close - open - 1), fault, host_dir);
    text.remove_prefix(close + 1);
  }
  return filled;
}

// The answer as the system was given it: its PC code page characters as UTF-8 where the system
// names files so.
std::string NameAsUsed(std::string_view answer, const PlatformFaultWords& words) {
  if (!words.names_in_utf8) return std::string(answer);
  std::string name;
  for (const char character : answer) {
    name += console::GlyphOf(static_cast<std::uint8_t>(character));
  }
  return name;
}

}  // namespace

std::string FaultHint(const FileFault& fault, std::string_view host_dir,
                      const PlatformFaultWords& words) {
  const FaultWords* row = RowFor(fault, words);
  if (row == nullptr) return {};
  return std::string(words.program) + ": " + FillIn(row->what, fault, NameAsUsed(host_dir, words)) +
         "; " + std::string(row->remedy) + "." + std::string(words.line_end);
}

}  // namespace installer
