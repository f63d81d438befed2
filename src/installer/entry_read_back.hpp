#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "installer/error_numbers.hpp"
#include "installer/list_file.hpp"

namespace installer {

// Whether the list `name`, open as `list`, holds `entry` from `at` on once the last flush has
// returned, read as a program that opened it now would read it. A system may take writes, report
// success and lose them on the way to the disk (DOSBox on a full host disk): bytes other than the
// entry's are a write that the disk did not take, kDiskFull.
std::optional<FileFault> ReadEntryBack(ListFile& list, const std::string& name, std::int64_t at,
                                       std::string_view entry);

}  // namespace installer
