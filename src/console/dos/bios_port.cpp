#include "console/dos/bios_port.hpp"

#include <type_traits>

#include "console/dos/bios_key.hpp"
#include "console/dos/interrupt_handlers.hpp"
#include "runtime/dos/bios_clock.hpp"
#include "runtime/dos/far_memory.hpp"
#include "runtime/dos/interrupt_vectors.hpp"
#include "runtime/dos/processor.hpp"
#include "runtime/dos/services.hpp"

namespace console {
namespace {

constexpr std::uint8_t kEnhancedKeyboardBit = 0x10;

// The break handler stores 1 into the byte at the flag's address: the flag must be that one byte,
// its value, as a standard-layout object's first member stands at the object's own address.
static_assert(std::is_standard_layout_v<BreakFlag> && sizeof(BreakFlag) == 1);

}  // namespace

BiosPort::~BiosPort() { Close(); }

std::optional<PortFailure> BiosPort::Open() {
  if (open_) return std::nullopt;
  screen_.Open();
  prices_.SetScreen(screen_.Size());
  enhanced_keyboard_ = (dos::PeekBiosByte(dos::kBiosKeyboardFlags3) & kEnhancedKeyboardBit) != 0;
  g_break_byte_offset = dos::OffsetOf(&break_flag_);
  dos::TakeVector(dos::Vector::kBreakKey, BreakKeyEntry);
  open_ = true;
  return std::nullopt;
}

void BiosPort::Close() {
  if (!open_) return;
  open_ = false;
  dos::GiveBackVector(dos::Vector::kBreakKey);
  g_break_byte_offset = 0;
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

// The zero flag set: no key waiting.
bool BiosPort::KeyWaiting() const {
  const dos::KeyboardService check = enhanced_keyboard_ ? dos::KeyboardService::kCheckEnhancedKey
                                                        : dos::KeyboardService::kCheckKey;
  return !dos::CallKeyboard(dos::Request(check)).Zero();
}

std::uint16_t BiosPort::TakeKeyWord() const {
  const dos::KeyboardService read =
      enhanced_keyboard_ ? dos::KeyboardService::kReadEnhancedKey : dos::KeyboardService::kReadKey;
  return dos::CallKeyboard(dos::Request(read)).ax;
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
