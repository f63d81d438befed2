#pragma once

#include <optional>
#include <span>

#include "installer/error_numbers.hpp"

namespace installer {

// One row of a platform's table from its system errors to the program's numbers.
struct ErrorRow {
  int system_error;
  std::optional<FileOperation> operation;  // empty: whatever the operation
  int error_number;
};

// The number of the first row that matches, if any.
inline std::optional<int> FindErrorNumber(std::span<const ErrorRow> rows, int system_error,
                                          FileOperation operation) {
  for (const ErrorRow& row : rows) {
    if (row.system_error == system_error && (!row.operation || *row.operation == operation)) {
      return row.error_number;
    }
  }
  return std::nullopt;
}

}  // namespace installer
