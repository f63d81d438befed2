#pragma once

#include <cstdint>

namespace dos {

// The run-time's own failures, reported as the installer reports its own, with the place's first
// group 0001: the run-time's, not one of the installer's steps.
struct RuntimeFault {
  std::uint8_t error_number;
  std::uint16_t place;
};

inline constexpr RuntimeFault kOutOfMemory{8, 0x0000};  // DOS's own number for too little memory
// A check of the C++ library's, or a call of a pure virtual function: only a fault of the
// program itself can fail one.
inline constexpr RuntimeFault kLibraryCheck{99, 0x0001};
inline constexpr RuntimeFault kPureVirtualCall{99, 0x0002};
// An interrupt vector taken beyond the room of the record that puts them back.
inline constexpr RuntimeFault kVectorRecordFull{99, 0x0003};

// Writes "Runtime error NNN at 0001:XXXX." to standard output and ends with NNN, the vectors
// taken over given back.
[[noreturn]] void EndWithRuntimeError(RuntimeFault fault);

}  // namespace dos
