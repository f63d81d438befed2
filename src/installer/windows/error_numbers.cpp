#include "installer/error_numbers.hpp"

#include <windows.h>

#include "installer/error_rows.hpp"

namespace installer {
namespace {

// Win32 numbers its file errors as the program does (2, 3, 4, 5, 15 and the rest keep their own
// number); the rows are the exceptions, the first matching row counts. Changing to a directory
// reports 3 for every name that leads to no directory: Windows answers 2 when only the last part
// is missing, 267 for a file and 123 or 206 for a name no directory can have.
constexpr ErrorRow kErrorRows[] = {
    {static_cast<int>(ERROR_FILE_NOT_FOUND), FileOperation::kChangeDirectory, 3},
    {static_cast<int>(ERROR_DIRECTORY), FileOperation::kChangeDirectory, 3},
    {static_cast<int>(ERROR_INVALID_NAME), FileOperation::kChangeDirectory, 3},
    {static_cast<int>(ERROR_FILENAME_EXCED_RANGE), FileOperation::kChangeDirectory, 3},
    {static_cast<int>(ERROR_HANDLE_DISK_FULL), std::nullopt, kDiskFull},
    {static_cast<int>(ERROR_DISK_FULL), std::nullopt, kDiskFull},
};

// Write-protected (19) to general failure (31) are the device errors, numbered from 150.
constexpr DWORD kFirstDeviceError = ERROR_WRITE_PROTECT;
constexpr DWORD kLastDeviceError = ERROR_GEN_FAILURE;
constexpr int kFirstDeviceErrorNumber = 150;

}  // namespace

int ErrorNumberFor(int system_error, FileOperation operation) {
  if (const std::optional<int> number = FindErrorNumber(kErrorRows, system_error, operation)) {
    return *number;
  }
  const auto code = static_cast<DWORD>(system_error);
  if (code >= kFirstDeviceError && code <= kLastDeviceError) {
    return kFirstDeviceErrorNumber + static_cast<int>(code - kFirstDeviceError);
  }
  return system_error;
}

}  // namespace installer
