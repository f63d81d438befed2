/*
 * Checks the mapping from a Win32 error code, together with the file operation that met it, to the
 * program's own error number. A table drives ErrorNumberFor directly. A second test goes through
 * FaultFromError, which gives that number along with the place where the work stopped, or nothing
 * when the code is 0.
 */
#include "installer/error_numbers.hpp"

#include <gtest/gtest.h>

namespace installer {
namespace {

// The operation is part of the input because one code can give two numbers: 2 stays 2 for
// kOpenFile but becomes 3 for kChangeDirectory.
struct ErrorCase {
  int win32_error;
  FileOperation operation;
  int error_number;
};

TEST(WindowsErrorNumbers, Win32ErrorsBecomeTheProgramsNumbers) {
  // In the device rows the number is the Win32 code plus 131: 19 gives 150 and 31 gives 162. 18
  // and 32, just outside that range, keep their own numbers.
  const ErrorCase cases[] = {
      // The numbers both count alike.
      {2, FileOperation::kOpenFile, 2},
      {3, FileOperation::kChangeDirectory, 3},
      {3, FileOperation::kOpenFile, 3},
      {4, FileOperation::kOpenFile, 4},
      {5, FileOperation::kOpenFile, 5},
      {5, FileOperation::kWrite, 5},
      {15, FileOperation::kChangeDirectory, 15},
      // No directory is there, however the system words it.
      {2, FileOperation::kChangeDirectory, 3},
      {267, FileOperation::kChangeDirectory, 3},
      {123, FileOperation::kChangeDirectory, 3},
      {206, FileOperation::kChangeDirectory, 3},
      {267, FileOperation::kOpenFile, 267},
      {123, FileOperation::kOpenFile, 123},
      // The device errors, write-protected to general failure.
      {19, FileOperation::kWrite, 150},
      {20, FileOperation::kOther, 151},
      {21, FileOperation::kChangeDirectory, 152},
      {21, FileOperation::kOpenFile, 152},
      {27, FileOperation::kRead, 158},
      {29, FileOperation::kWrite, 160},
      {30, FileOperation::kRead, 161},
      {31, FileOperation::kOther, 162},
      // The disk is full.
      {39, FileOperation::kWrite, 101},
      {112, FileOperation::kWrite, 101},
      {112, FileOperation::kOther, 101},
      // The rest keep their own numbers, the held lock among them.
      {18, FileOperation::kOther, 18},
      {32, FileOperation::kOpenFile, 32},
      {33, FileOperation::kLock, 33},
      {33, FileOperation::kWrite, 33},
      {87, FileOperation::kOther, 87},
      {1450, FileOperation::kWrite, 1450},
  };
  for (const ErrorCase& error : cases) {
    EXPECT_EQ(ErrorNumberFor(error.win32_error, error.operation), error.error_number)
        << "Win32 error " << error.win32_error << " in operation "
        << static_cast<int>(error.operation);
  }
}

TEST(WindowsErrorNumbers, NoErrorIsNoFault) {
  EXPECT_EQ(FaultFromError(0, FileOperation::kWrite, StopPlace::kCommitEntry), std::nullopt);
  const std::optional<FileFault> fault =
      FaultFromError(21, FileOperation::kRead, StopPlace::kReadListTail);
  // An ASSERT, since the lines below dereference the optional.
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->error_number, 152);
  EXPECT_EQ(fault->place, StopPlace::kReadListTail);
}

}  // namespace
}  // namespace installer
