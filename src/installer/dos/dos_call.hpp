#pragma once

#include "console/dos/interrupt_handlers.hpp"
#include "installer/dos/dos_errors.hpp"
#include "runtime/dos/interrupt.hpp"

namespace installer {

// Calls DOS with `call`; 0, or the number DOS gave for the failure. A call that failed on a
// device gives that device error's own number rather than DOS's "failed".
inline int CallDos(dos::Registers& call) {
  call = dos::Interrupt<0x21>(call);
  if (!call.carry) return 0;
  if (call.ax == kDosFailedOnDeviceError) return kDosFirstDeviceError + g_device_error_code;
  return call.ax;
}

}  // namespace installer
