#include "installer/list_file.hpp"

#include <utility>

namespace installer {

ListFile::~ListFile() {
  for (const std::intptr_t handle : {handle_, spare_}) {
    if (handle != kNoHandle) {
      Release(handle);
    }
  }
}

// The first close is the one that reports what could not be written; the spare's has nothing
// left to flush. A handle that fails to close stays the file's, through the spare.
int ListFile::Close() {
  const std::intptr_t handle = std::exchange(handle_, kNoHandle);
  const std::intptr_t spare = std::exchange(spare_, kNoHandle);
  if (handle != kNoHandle) {
    if (const int error = Release(handle); error != 0) {
      handle_ = spare;
      return error;
    }
  }
  if (spare != kNoHandle) {
    Release(spare);
  }
  return 0;
}

}  // namespace installer
