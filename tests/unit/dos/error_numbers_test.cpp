#include "installer/error_numbers.hpp"

#include <gtest/gtest.h>

namespace installer {
namespace {

struct ErrorCase {
  int dos_error;
  FileOperation operation;
  int error_number;
};

TEST(DosErrorNumbers, DosErrorsBecomeTheProgramsNumbers) {
  const ErrorCase cases[] = {
      // The numbers both count alike.
      {2, FileOperation::kOpenFile, 2},
      {3, FileOperation::kChangeDirectory, 3},
      {3, FileOperation::kOpenFile, 3},
      {4, FileOperation::kOpenFile, 4},
      {5, FileOperation::kOpenFile, 5},
      {5, FileOperation::kWrite, 5},
      {6, FileOperation::kWrite, 6},
      {15, FileOperation::kChangeDirectory, 15},
      {33, FileOperation::kLock, 33},
      // No directory is there.
      {2, FileOperation::kChangeDirectory, 3},
      // The device errors, write-protected to general failure, as a failed call reports them.
      {19, FileOperation::kWrite, 150},
      {20, FileOperation::kOther, 151},
      {21, FileOperation::kChangeDirectory, 152},
      {21, FileOperation::kOpenFile, 152},
      {29, FileOperation::kWrite, 160},
      {30, FileOperation::kRead, 161},
      {31, FileOperation::kOther, 162},
      {32, FileOperation::kOpenFile, 32},
      // A write the disk took nothing of.
      {39, FileOperation::kWrite, 101},
      // The rest keep their own numbers.
      {1, FileOperation::kOther, 1},
      {83, FileOperation::kOther, 83},
  };
  for (const ErrorCase& error : cases) {
    EXPECT_EQ(ErrorNumberFor(error.dos_error, error.operation), error.error_number)
        << "DOS error " << error.dos_error << " in operation " << static_cast<int>(error.operation);
  }
}

}  // namespace
}  // namespace installer
