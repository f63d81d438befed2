#pragma once

namespace console {

// While one lives, what would end the program from outside (the system's demands that it end,
// and the break key's signal where the break key is one) waits, and takes effect once the last
// hold is gone: nothing ends the program between two steps of a change to a file. Holds nest; they
// are made and ended on the program's own thread, so each platform's end_hold.cpp keeps what they
// need once, beside their count, and a hold itself holds nothing.
class EndHold {
 public:
  EndHold();
  ~EndHold();
  EndHold(const EndHold&) = delete;
  EndHold& operator=(const EndHold&) = delete;
};

}  // namespace console
