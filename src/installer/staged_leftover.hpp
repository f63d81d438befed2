#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "installer/installer_state.hpp"
#include "installer/module_entry.hpp"

namespace installer {

// The most an interrupted append can leave behind its mark: the line end given to a text that
// lacks one and the longest entry, less the byte that the mark stands on.
inline constexpr std::size_t kLongestStagedLeftover = ListLineEnd.size() + LongestEntry() - 1;

// A power failure loses whole sectors of a write whose new size reached the disk: they read
// as zero bytes.
inline constexpr std::int64_t kSectorBytes = 512;
// A write that a kill interrupts stops at a page of the file.
inline constexpr std::int64_t kPageBytes = 4096;
// A file system gives a growing file blocks of this size; after a power failure, one that the
// file's new size reached the disk with, and its bytes did not, may read as its old data.
inline constexpr std::int64_t kBlockBytes = 4096;

// Whether `after_mark`, every byte that follows a byte 26 up to the end of the list, is what
// this program's append can leave there before the one byte that joins its entry to the text:
// the rest of one entry, behind the line end it gives a text that does not end with one
// (`needs_line_end`), or else the entry without its first byte. Also accepted: that rest with
// whole sectors of zero bytes in place of what a power failure kept off the disk, or cut short at
// a page where a kill stopped the write. Past the mark's own block, the blocks that the file
// system gave the list for the entry may read as their old data after a power failure; anything
// may stand there only when the mark's block holds the entry's program line whole, which shows the
// bytes to be this program's and fixes the entry's length, and the list ends where that entry
// would. `offset` is the list's offset of the first byte of `after_mark`, where sectors, pages
// and blocks are counted from.
bool IsStagedLeftover(std::string_view after_mark, std::int64_t offset, bool needs_line_end);

}  // namespace installer
