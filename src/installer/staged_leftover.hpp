#pragma once

#include <cstddef>
#include <string_view>

#include "console/line_editor.hpp"
#include "installer/installer_state.hpp"

namespace installer {

// The most an interrupted append can leave behind its mark: the line end given to a text that
// lacks one and the longest entry (two answers as long as the console takes), less the byte
// that the mark stands on.
inline constexpr std::size_t kLongestStagedLeftover =
    2 + 2 * console::LineBuffer::kMaxLength + ModuleExe.size() + 3 + 2 + CodedName.size() + 2 - 1;

// Whether `after_mark`, every byte that follows a byte 26 up to the end of the list, is exactly
// what this program's append lands there before the one byte that joins the entry to the text:
// the rest of one entry behind the line end it gives a text that does not end with one
// (`needs_line_end`), or else the entry without its first byte.
bool IsStagedLeftover(std::string_view after_mark, bool needs_line_end);

}  // namespace installer
