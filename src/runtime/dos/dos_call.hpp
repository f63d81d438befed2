#pragma once

#include <cstdint>

#include "runtime/dos/interrupt.hpp"

namespace dos {

// Calls DOS with `registers`, which give back what DOS left; 0, or DOS's number for the failure.
// A call during which DOS put its question about a failing device gives that device error's own
// number (kDosFirstDeviceError + the device's code), whatever DOS answered after the "fail"
// (83 on some, the call's own error on others). The drive that failed is remembered, unless it was
// only write-protected, which leaves it readable.
int CallDos(Registers& registers);

// Answers DOS's question about a failing device "fail" from now on, never asking the operator
// (INT 24h, taken through the record of vectors), and gives it back.
void TakeDeviceQuestion();
void GiveBackDeviceQuestion();

// Whether a call met a failing device on drive `drive` (0 for A:) during the run, other than a
// write-protect.
bool DriveFailed(std::uint8_t drive);

}  // namespace dos
