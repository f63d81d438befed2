#pragma once

#include "console/program_end.hpp"
#include "installer/stop_place.hpp"

namespace installer {

// The ways the program ends: EndProgram with an exit code, or RunErrorStop with an error number.
class ProgramEnds : public console::ProgramEnd {
 public:
  [[noreturn]] virtual void RunErrorStop(int error_number, StopPlace place) = 0;
};

}  // namespace installer
