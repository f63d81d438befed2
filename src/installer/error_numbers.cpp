/*
 * Joins the translated error number to the caller's stop place, testing for 0 before any
 * translation.
 */
#include "installer/error_numbers.hpp"

namespace installer {

std::optional<FileFault> FaultFromError(int system_error, FileOperation operation,
                                        StopPlace place) {
  if (system_error == 0) {
    return std::nullopt;
  }
  return FileFault{ErrorNumberFor(system_error, operation), place};
}

}  // namespace installer
