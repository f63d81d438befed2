#pragma once

#include <cstdint>

#include "console/program_end.hpp"

namespace installer {

// Where a failed operation was tested; printed as the second group of the run-time error report.
enum class StopPlace : std::uint16_t {
  kChangeDirectory = 0x0010,
  kOpenList = 0x0020,
  kReadListTail = 0x0021,
  kWriteEntry = 0x0030,
  kFlushEntry = 0x0031,
  kCloseList = 0x0040,
};

// The ways the program ends: EndProgram with an exit code, or RunErrorStop with an error number.
class Stops : public console::ProgramEnd {
 public:
  [[noreturn]] virtual void RunErrorStop(int error_number, StopPlace place) = 0;
};

}  // namespace installer
