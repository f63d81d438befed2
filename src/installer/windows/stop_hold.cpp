#include "installer/windows/stop_hold.hpp"

#include <memory>

#include "installer/list_file.hpp"

namespace installer {
namespace {

bool EndsTheProgram(DWORD event) {
  return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

// Set while no hold is alive. Made once and kept for the process's life, so
// that a handler thread about to wait never meets a closed handle.
HANDLE NoHoldEvent() {
  static const HANDLE no_hold = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  return no_hold;
}

int holds_alive = 0;  // holds are made and ended on the program's one thread

}  // namespace

BOOL WINAPI HoldStopEvent(DWORD event) {
  if (EndsTheProgram(event)) WaitForSingleObject(NoHoldEvent(), INFINITE);
  return FALSE;
}

// Handlers added later are asked first, so this one comes before the console's
// own.
struct StopHold::Saved {
  bool holding = false;
};

StopHold::StopHold() : saved_(std::make_unique<Saved>()) {
  const HANDLE no_hold = NoHoldEvent();
  if (no_hold == nullptr || !SetConsoleCtrlHandler(HoldStopEvent, TRUE)) return;
  saved_->holding = true;
  if (holds_alive++ == 0) ResetEvent(no_hold);
}

StopHold::~StopHold() {
  if (!saved_->holding) return;
  if (--holds_alive == 0) SetEvent(NoHoldEvent());
  SetConsoleCtrlHandler(HoldStopEvent, FALSE);
}

}  // namespace installer
