/*
 * Copies a program into a new folder under /tmp, opens folder and copy to every user, and removes
 * both on destruction.
 */
#include "support/reachable_copy.hpp"

#include <stdlib.h>

#include <cerrno>
#include <system_error>

namespace testing_support {
namespace fs = std::filesystem;

namespace {

constexpr fs::perms kReadAndRunByAll = fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec;

fs::path MakeFolder() {
  char pattern[] = "/tmp/quimbrel-program-XXXXXX";
  if (mkdtemp(pattern) == nullptr)
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  // mkdtemp creates the folder with mode 0700, which would keep other users out.
  fs::permissions(pattern, kReadAndRunByAll);
  return pattern;
}

}  // namespace

ReachableCopy::ReachableCopy(const fs::path& program)
    : folder_(MakeFolder()), path_(folder_ / program.filename()) {
  try {
    fs::copy_file(program, path_);
    fs::permissions(path_, kReadAndRunByAll);
  } catch (...) {
    // No destructor runs when the constructor throws, so the folder is removed here; the error
    // code keeps a failed removal from replacing the original exception.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    throw;
  }
}

ReachableCopy::~ReachableCopy() {
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

}  // namespace testing_support
