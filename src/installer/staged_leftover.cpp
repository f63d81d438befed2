#include "installer/staged_leftover.hpp"

#include <algorithm>
#include <string>

namespace installer {
namespace {

constexpr unsigned char kFirstAnswerByte = 32;  // the console takes no control byte into an answer

bool IsAnswer(std::string_view text) {
  return text.size() <= console::LineBuffer::kMaxLength &&
         std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= kFirstAnswerByte; });
}

// A module directory, the program file, the separator and a host directory. An answer may hold
// the program file and the separator itself, so each place where they stand is tried.
bool IsProgramLine(std::string_view line) {
  const std::string middle = std::string(ModuleExe) + " * ";
  for (std::size_t at = line.find(middle); at != std::string_view::npos;
       at = line.find(middle, at + 1)) {
    if (IsAnswer(line.substr(0, at)) && IsAnswer(line.substr(at + middle.size()))) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool IsStagedLeftover(std::string_view after_mark, bool needs_line_end) {
  const std::string name_line = "\r\n" + std::string(CodedName) + "\r\n";
  if (after_mark.size() < name_line.size() ||
      after_mark.substr(after_mark.size() - name_line.size()) != name_line) {
    return false;
  }
  const std::string_view program_line = after_mark.substr(0, after_mark.size() - name_line.size());
  if (needs_line_end) {
    return !program_line.empty() && program_line.front() == '\n' &&
           IsProgramLine(program_line.substr(1));
  }
  // The mark stands where the line's first byte was. A backslash in its place fits both ways the
  // line can begin: a module directory's first character, or the program file's own backslash.
  return IsProgramLine("\\" + std::string(program_line));
}

}  // namespace installer
