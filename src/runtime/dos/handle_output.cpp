#include "runtime/dos/handle_output.hpp"

#include <algorithm>
#include <cstddef>

#include "runtime/dos/interrupt.hpp"

namespace dos {
namespace {

constexpr std::size_t kLargestWrite = 0x8000;

}  // namespace

void WriteHandle(std::uint16_t handle, std::string_view text) {
  while (!text.empty()) {
    Registers call;
    call.ax = 0x4000;
    call.bx = handle;
    call.cx = static_cast<std::uint16_t>(std::min(text.size(), kLargestWrite));
    call.dx = OffsetOf(text.data());
    const Registers done = Interrupt<0x21>(call);
    if (done.carry || done.ax == 0) return;
    text.remove_prefix(done.ax);
  }
}

}  // namespace dos
