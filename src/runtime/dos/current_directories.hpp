#pragma once

#include <cstdint>

namespace dos {

// On DOS the current drive and each drive's current directory belong to the whole machine, not
// to the program: the next program, the operator's prompt among them, finds them as the program
// left them. So the program remembers them as it found them and puts them back at its end.

// At the start: the current drive and its current directory.
extern "C" void RememberStartDrive();

// Makes drive `drive` (0 for A:) current, that drive's current directory remembered first, once.
// DOS says no word of failure: only CurrentDrive afterwards tells whether it has the drive, and a
// drive it does not have is not remembered.
void MakeDriveCurrent(std::uint8_t drive);

// The current drive, 0 for A:.
std::uint8_t CurrentDrive();

// At the end, once, however it came: each remembered drive's directory back, but on a drive that
// met a failing device, which is not asked about again; then the start's drive current. DOS's
// question about a failing device is answered "fail" meanwhile, and its Ctrl-C waits; both
// vectors are given back with the rest.
void PutBackDrives();

}  // namespace dos
