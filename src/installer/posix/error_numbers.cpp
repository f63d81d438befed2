#include "installer/error_numbers.hpp"

#include <cerrno>

#include "installer/error_rows.hpp"

namespace installer {
namespace {

// The one table from system errors to the program's numbers; the first matching row counts,
// and a system error without a row keeps its own number.
constexpr ErrorRow kErrorRows[] = {
    {ENOENT, FileOperation::kChangeDirectory, 3},
    {EAGAIN, FileOperation::kLock, kLockViolation},
    {EAGAIN, FileOperation::kOpenFile, kLockViolation},  // a lease not let go within the wait
    {EACCES, FileOperation::kLock, kLockViolation},
    {ENOENT, std::nullopt, 2},
    {ENOTDIR, std::nullopt, 3},
    {ENAMETOOLONG, std::nullopt, 3},
    {EMFILE, std::nullopt, 4},
    {ENFILE, std::nullopt, 4},
    {EACCES, std::nullopt, 5},
    {EPERM, std::nullopt, 5},
    {EISDIR, std::nullopt, 5},
    {ENOSPC, std::nullopt, kDiskFull},
    {EDQUOT, std::nullopt, kDiskFull},
    {EFBIG, std::nullopt, kDiskFull},
    {EROFS, std::nullopt, 150},
    {ENOMEDIUM, std::nullopt, 152},
    {ENXIO, std::nullopt, 152},
    {ENODEV, std::nullopt, 152},
    {EIO, FileOperation::kWrite, 160},
    {EIO, FileOperation::kRead, 161},
    {EIO, std::nullopt, 162},
};

}  // namespace

int ErrorNumberFor(int system_error, FileOperation operation) {
  return FindErrorNumber(kErrorRows, system_error, operation).value_or(system_error);
}

}  // namespace installer
