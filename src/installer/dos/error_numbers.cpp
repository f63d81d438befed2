#include "installer/error_numbers.hpp"

#include "installer/error_rows.hpp"
#include "runtime/dos/dos_errors.hpp"

namespace installer {
namespace {

// DOS numbers its file errors as the program does (2, 3, 4, 5, 15, 33 and the rest keep their
// own number); the rows are the exceptions, the first matching row counts. The change of
// directory answers 3 for every name that leads to no directory.
constexpr ErrorRow kErrorRows[] = {
    {2, FileOperation::kChangeDirectory, 3},
    {dos::kDosDiskFull, std::nullopt, kDiskFull},
};

constexpr int kFirstDeviceErrorNumber = 150;

}  // namespace

int ErrorNumberFor(int system_error, FileOperation operation) {
  if (const std::optional<int> number = FindErrorNumber(kErrorRows, system_error, operation)) {
    return *number;
  }
  if (system_error >= dos::kDosFirstDeviceError && system_error <= dos::kDosLastDeviceError) {
    return kFirstDeviceErrorNumber + system_error - dos::kDosFirstDeviceError;
  }
  return system_error;
}

}  // namespace installer
