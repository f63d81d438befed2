#pragma once

#include <string_view>

#include "console/program_end.hpp"
#include "installer/stop_place.hpp"

namespace installer {

// The ways the program ends: EndProgram with an exit code, or RunErrorStop with an error number,
// the place where it was met and the line that says in words what went wrong (empty: none).
class ProgramEnds : public console::ProgramEnd {
 public:
  [[noreturn]] virtual void RunErrorStop(int error_number, StopPlace place,
                                         std::string_view hint) = 0;
};

}  // namespace installer
