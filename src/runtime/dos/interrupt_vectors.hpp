#pragma once

#include "runtime/dos/vector_record.hpp"

namespace dos {

// The program's one record of the interrupt vectors it has taken over, so that every way out
// puts them all back: a vector left pointing into a program that has ended takes the machine
// down at the next interrupt.

// Points `vector` at `handler`, an offset in the code segment, and keeps the former handler.
// Taking a vector twice keeps the first former handler. A vector beyond the record's room ends
// the program with the run-time's error for a fault of its own, the vector unchanged.
void TakeVector(Vector vector, void (*handler)());

// Puts `vector` back as it was before TakeVector; nothing when not taken.
void GiveBackVector(Vector vector);

// Puts back every vector still taken. Safe inside an interrupt handler that ends the program.
void GiveBackAllVectors();

}  // namespace dos
