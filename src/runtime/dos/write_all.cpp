#include "runtime/dos/write_all.hpp"

#include <algorithm>
#include <cstddef>

#include "runtime/dos/dos_call.hpp"
#include "runtime/dos/dos_errors.hpp"
#include "runtime/dos/services.hpp"

namespace dos {
namespace {

constexpr std::size_t kLargestWrite = 0x8000;

}  // namespace

int WriteAll(std::uint16_t handle, std::string_view bytes) {
  while (!bytes.empty()) {
    Registers call = Request(DosService::kWrite);
    call.bx = handle;
    call.cx = static_cast<std::uint16_t>(std::min(bytes.size(), kLargestWrite));
    call.dx = OffsetOf(bytes.data());
    if (const int error = CallDos(call); error != 0) return error;
    if (call.ax == 0) return kDosDiskFull;
    bytes.remove_prefix(call.ax);
  }
  return 0;
}

}  // namespace dos
