#pragma once

namespace console {

// The end of the program from outside, made one step with the holds: made, it waits until no
// EndHold lives, and while it lives no EndHold can start, so that an end demand either ends the
// program before a change to a file begins or waits until the change is done. Made on the control
// handler's thread, which the system gives each event, and kept until the process ends.
class EndBar {
 public:
  EndBar() noexcept;
  ~EndBar();
  EndBar(const EndBar&) = delete;
  EndBar& operator=(const EndBar&) = delete;
};

}  // namespace console
