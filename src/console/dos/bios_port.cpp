#include "console/dos/bios_port.hpp"

#include <atomic>

#include "console/dos/bios_key.hpp"
#include "console/dos/interrupt_handlers.hpp"
#include "runtime/dos/bios_clock.hpp"
#include "runtime/dos/far_memory.hpp"
#include "runtime/dos/interrupt.hpp"
#include "runtime/dos/interrupt_vectors.hpp"

namespace console {
namespace {

constexpr std::uint8_t kEnhancedKeyboardBit = 0x10;
// The keyboard services' numbers; the enhanced ones add 10h.
constexpr std::uint16_t kReadKey = 0x0000;
constexpr std::uint16_t kCheckKey = 0x0100;
constexpr std::uint16_t kEnhanced = 0x1000;

// The break handler stores 1 into the flag's one byte: the flag is a lock-free atomic bool.
static_assert(sizeof(std::atomic<bool>) == 1);

}  // namespace

BiosPort::~BiosPort() { Close(); }

std::optional<PortFailure> BiosPort::Open() {
  if (open_) return std::nullopt;
  screen_.Open();
  prices_.SetScreen(screen_.Size());
  enhanced_keyboard_ = (dos::PeekBiosByte(dos::kBiosKeyboardFlags3) & kEnhancedKeyboardBit) != 0;
  g_break_byte = dos::OffsetOf(&break_flag_);
  dos::TakeVector(kBreakKeyVector, BreakKeyEntry);
  open_ = true;
  return std::nullopt;
}

void BiosPort::Close() {
  if (!open_) return;
  open_ = false;
  dos::GiveBackVector(kBreakKeyVector);
  g_break_byte = 0;
}

bool BiosPort::Show(const ScreenUpdate& update) {
  for (int bell = 0; bell < update.bells; ++bell) screen_.Beep();
  if (update.scrolled_rows > 0) {
    screen_.ScrollUp(update.scrolled_rows, screen_.AttributeByte(update.scroll_attribute));
  }
  if (update.clear) screen_.Clear(screen_.AttributeByte(update.clear_attribute));
  for (const CellRun& run : update.runs) PutRun(run);
  screen_.PlaceCursor(update.cursor);
  return true;
}

// An erase's cells are blanks already.
void BiosPort::PutRun(const CellRun& run) {
  Position at = run.start;
  for (const Cell& cell : run.cells) {
    screen_.Put(at, cell.character, screen_.AttributeByte(cell.attribute));
    ++at.column;
  }
}

bool BiosPort::KeyWaiting() const {
  dos::Registers call;
  call.ax = static_cast<std::uint16_t>(kCheckKey | (enhanced_keyboard_ ? kEnhanced : 0));
  bool none = false;
  asm volatile("int $0x16" : "+a"(call.ax), "=@ccz"(none) : : "memory", "cc");
  return !none;
}

std::uint16_t BiosPort::TakeKeyWord() const {
  dos::Registers call;
  call.ax = static_cast<std::uint16_t>(kReadKey | (enhanced_keyboard_ ? kEnhanced : 0));
  return dos::Interrupt<0x16>(call).ax;
}

// Sleeps between interrupts until a key or the break key comes, then takes every key waiting.
KeyInput BiosPort::ReadKeys() {
  for (;;) {
    if (break_flag_.IsSet()) return KeyInput{InputStatus::kInterrupted, {}};
    KeyInput input{InputStatus::kKeys, {}};
    while (KeyWaiting()) {
      if (const std::optional<PcKey> key = PcKeyOfBiosKey(TakeKeyWord())) {
        input.keys.push_back(*key);
      }
    }
    if (!input.keys.empty()) return input;
    dos::AwaitInterrupt();
  }
}

void BiosPort::DiscardInput() {
  while (KeyWaiting()) TakeKeyWord();
}

void BiosPort::Sleep(std::chrono::milliseconds duration) { dos::WaitAtLeast(duration); }

}  // namespace console
