#pragma once

#include <string>
#include <string_view>

#include "installer/error_numbers.hpp"
#include "installer/fault_words.hpp"

namespace installer {

// The one line, for standard error, that follows the report line of `fault`: the program's name,
// what went wrong with the directory or the list as the program used them (`host_dir` as typed),
// and what to do, in `words`.
std::string FaultHint(const FileFault& fault, std::string_view host_dir,
                      const PlatformFaultWords& words = FaultWordsOfPlatform());

}  // namespace installer
