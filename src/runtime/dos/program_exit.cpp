// The ends of the program that the C++ library and the compiler expect of a C library, on DOS.

#include <bits/functexcept.h>

#include <cstdint>
#include <cstdlib>

#include "runtime/dos/current_directories.hpp"
#include "runtime/dos/interrupt_vectors.hpp"
#include "runtime/dos/runtime_error.hpp"
#include "runtime/dos/services.hpp"
#include "runtime/dos/write_all.hpp"
#include "runtime/report_line.hpp"

namespace dos {
namespace {

// The report line's first group for the run-time's own failures.
constexpr std::uint16_t kRuntimeSegment = 0x0001;

}  // namespace

void EndWithRuntimeError(RuntimeFault fault) {
  GiveBackAllVectors();
  // Nothing else could be said if the line cannot be written.
  static_cast<void>(
      WriteAll(kStandardOutput,
               runtime::ReportLine(fault.error_number, kRuntimeSegment, fault.place).Text()));
  std::_Exit(fault.error_number);
}

}  // namespace dos

extern "C" {

// Every way out passes here: the drives and directories as the program found them, and the
// vectors taken over, are put back before DOS ends the program.
void _Exit(int status) {
  dos::PutBackDrives();
  dos::GiveBackAllVectors();
  dos::Interrupt(dos::kDosInterrupt,
                 dos::Request(dos::DosService::kExit, static_cast<std::uint8_t>(status & 0xFF)));
  __builtin_unreachable();
}

void abort() { dos::EndWithRuntimeError(dos::kLibraryCheck); }

// Nothing is destroyed at the end: every end is an _Exit.
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }
void* __dso_handle = nullptr;

[[noreturn]] void __cxa_pure_virtual() { dos::EndWithRuntimeError(dos::kPureVirtualCall); }

}  // extern "C"

// The C++ library's reports of what would be exceptions elsewhere end the program here.
namespace std {
void __throw_bad_alloc() { dos::EndWithRuntimeError(dos::kOutOfMemory); }
void __throw_bad_array_new_length() { dos::EndWithRuntimeError(dos::kOutOfMemory); }
void __throw_length_error(const char*) { dos::EndWithRuntimeError(dos::kOutOfMemory); }
void __throw_logic_error(const char*) { dos::EndWithRuntimeError(dos::kLibraryCheck); }
void __throw_out_of_range(const char*) { dos::EndWithRuntimeError(dos::kLibraryCheck); }
void __throw_out_of_range_fmt(const char*, ...) { dos::EndWithRuntimeError(dos::kLibraryCheck); }
void __throw_invalid_argument(const char*) { dos::EndWithRuntimeError(dos::kLibraryCheck); }
void __throw_bad_function_call() { dos::EndWithRuntimeError(dos::kLibraryCheck); }
}  // namespace std
