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

// The hint is built by appending alone, which keeps the DOS build's code small.
void AppendNumber(std::string& text, int number) {
  char digits[12];
  std::size_t count = 0;
  auto rest = static_cast<unsigned>(number < 0 ? -number : number);
  do {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (number < 0) text += '-';
  while (count != 0) text += digits[--count];
}

void AppendDirectory(std::string& text, std::string_view dir) {
  text += dir.empty() ? std::string_view("the current directory") : dir;
}

void AppendList(std::string& text, std::string_view dir) {
  text += ListFileName;
  text += " in ";
  AppendDirectory(text, dir);
}

// Appends what the placeholder `name` (without its braces) stands for.
void AppendFilling(std::string& text, std::string_view name, const FileFault& fault,
                   std::string_view dir) {
  if (name == "list") {
    AppendList(text, dir);
  } else if (name == "dir") {
    AppendDirectory(text, dir);
  } else if (name == "target") {
    if (fault.place == StopPlace::kChangeDirectory || fault.place == StopPlace::kDrivePrefix) {
      text += "the game's directory ";
      AppendDirectory(text, dir);
    } else {
      AppendList(text, dir);
    }
  } else if (name == "drive") {
    const bool has_prefix = dir.size() >= 2 && dir[1] == ':';
    text += has_prefix ? std::string_view("drive ") : std::string_view("the current drive");
    if (has_prefix) text += dir.substr(0, 2);
  } else if (name == "number") {
    AppendNumber(text, fault.error_number);
  } else if (name == "code") {
    AppendNumber(text, fault.error_number - kFirstDeviceErrorNumber);
  }
}

// Appends `words` with each "{name}" in them filled in.
void AppendFilledIn(std::string& text, std::string_view words, const FileFault& fault,
                    std::string_view dir) {
  for (std::size_t open = words.find('{'); open != std::string_view::npos; open = words.find('{')) {
    const std::size_t close = words.find('}', open);
    text += words.substr(0, open);
    AppendFilling(text, words.substr(open + 1, close - open - 1), fault, dir);
    words.remove_prefix(close + 1);
  }
  text += words;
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
  std::string hint(words.program);
  hint += ": ";
  AppendFilledIn(hint, row->what, fault, NameAsUsed(host_dir, words));
  hint += "; ";
  hint += row->remedy;
  hint += '.';
  hint += words.line_end;
  return hint;
}

}  // namespace installer
