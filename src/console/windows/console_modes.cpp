/*
 * Switches the console's modes for the run and puts the former ones back, whichever way the
 * program ends. Taking them stores both former modes and hooks the unhandled exception filter and
 * the terminate handler. Giving back, a crash, a terminate and a forced end all go through
 * PutBackModesLocked, where clearing g_kept makes a second restore do nothing.
 */
#include "console/windows/console_modes.hpp"

#include <cstdlib>
#include <exception>

#include "console/windows/exclusive_lock.hpp"
#include "console/windows/last_error.hpp"

namespace console {
namespace {

constexpr DWORD kCookedInput =
    ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;

struct KeptModes {
  HANDLE input = nullptr;
  DWORD input_mode = 0;
  HANDLE output = nullptr;
  DWORD output_mode = 0;
};

// `g_kept` and `g_modes` change only with `g_lock` held.
SRWLOCK g_lock = SRWLOCK_INIT;
KeptModes g_modes;
bool g_kept = false;
LPTOP_LEVEL_EXCEPTION_FILTER g_former_filter = nullptr;
std::terminate_handler g_former_terminate = nullptr;

void PutBackModesLocked() noexcept {
  if (!g_kept) return;
  g_kept = false;
  SetConsoleMode(g_modes.input, g_modes.input_mode);
  SetConsoleMode(g_modes.output, g_modes.output_mode);
}

// The dying thread may hold the lock itself, in the middle of taking or giving back the modes.
void PutBackModesWhileDying() noexcept {
  // A try, not a wait: the lock is not recursive, so waiting for it on the thread that holds it
  // would hang the dying program.
  const bool locked = TryAcquireSRWLockExclusive(&g_lock) != 0;
  PutBackModesLocked();
  if (locked) ReleaseSRWLockExclusive(&g_lock);
}

LONG WINAPI PutBackModesOnCrash(EXCEPTION_POINTERS* exception) {
  PutBackModesWhileDying();
  return g_former_filter != nullptr ? g_former_filter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

[[noreturn]] void PutBackModesOnTerminate() {
  PutBackModesWhileDying();
  g_former_terminate();
  std::abort();
}

void WatchDyingProgram() noexcept {
  g_former_filter = SetUnhandledExceptionFilter(PutBackModesOnCrash);
  g_former_terminate = std::set_terminate(PutBackModesOnTerminate);
}

void UnwatchDyingProgram() noexcept {
  SetUnhandledExceptionFilter(g_former_filter);
  std::set_terminate(g_former_terminate);
}

}  // namespace

// A former mode of 0x1F7 gives 0x1F8: the bits of 0x207 go, 0x008 is added.
DWORD RawInputMode(DWORD former) { return (former & ~kCookedInput) | ENABLE_WINDOW_INPUT; }

DWORD BellOutputMode(DWORD former) { return former | ENABLE_PROCESSED_OUTPUT; }

void TakeConsoleModes(HANDLE input, HANDLE output) {
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  if (!GetConsoleMode(input, &input_mode) || !GetConsoleMode(output, &output_mode)) {
    ThrowLastError("GetConsoleMode");
  }
  const ExclusiveLock lock(g_lock);
  // The modes just read may already be the raw ones; storing them would lose the former ones.
  if (g_kept) return;
  if (!SetConsoleMode(input, RawInputMode(input_mode))) ThrowLastError("SetConsoleMode");
  if (!SetConsoleMode(output, BellOutputMode(output_mode))) {
    // Putting the input mode back can overwrite the last error, so the code of the failed call is
    // kept for the throw.
    const DWORD error = GetLastError();
    SetConsoleMode(input, input_mode);
    SetLastError(error);
    ThrowLastError("SetConsoleMode");
  }
  g_modes = KeptModes{input, input_mode, output, output_mode};
  g_kept = true;
  WatchDyingProgram();
}

void GiveBackConsoleModes() noexcept {
  const ExclusiveLock lock(g_lock);
  if (!g_kept) return;
  PutBackModesLocked();
  UnwatchDyingProgram();
}

// Not ExitProcess: that would run the runtime library's exit steps after the program's own
// threads were cut off, maybe in the middle of holding its locks.
void EndWithModesGivenBack(UINT exit_code) noexcept {
  // Held until the process ends, so a thread about to take the modes waits here for good.
  AcquireSRWLockExclusive(&g_lock);
  PutBackModesLocked();
  TerminateProcess(GetCurrentProcess(), exit_code);
  ExitProcess(exit_code);
}

}  // namespace console
