#pragma once

#include <cstdint>

namespace dos {

// The program's one record of the interrupt vectors it has taken over, so that every way out
// puts them all back: a vector left pointing into a program that has ended takes the machine
// down at the next interrupt.

// Points vector `number` at `handler`, an offset in the code segment, and keeps the former
// handler. Taking a vector twice keeps the first former handler.
void TakeVector(std::uint8_t number, void (*handler)());

// Puts vector `number` back as it was before TakeVector; nothing when not taken.
void GiveBackVector(std::uint8_t number);

// Puts back every vector still taken. Safe inside an interrupt handler that ends the program.
void GiveBackAllVectors();

}  // namespace dos
