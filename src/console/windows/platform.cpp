#include "console/platform.hpp"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "console/windows/console_port.hpp"
#include "console/windows/control_handler.hpp"
#include "console/windows/last_error.hpp"
#include "console/windows/owned_handle.hpp"

namespace console {
namespace {

// No question about a failing device (a drive not ready, a write-protected disk) and no box for
// a file that cannot be opened: the call that met the failure fails with the device's error.
constexpr UINT kQuietDeviceErrors = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;

constexpr std::size_t kLargestWrite = 1 << 16;

UINT g_former_error_mode = 0;
std::atomic<bool> g_end_demands_taken{false};
std::atomic<bool> g_device_question_taken{false};

struct Opened {
  OwnedHandle handle;
  DWORD error = ERROR_SUCCESS;
  std::string call;
};

// The console's own buffers by name, whatever standard input and output were redirected to.
Opened OpenConsoleDevice(const wchar_t* name, const char* call) {
  OwnedHandle handle(CreateFileW(name, GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                 nullptr));
  const DWORD error = handle.IsValid() ? ERROR_SUCCESS : GetLastError();
  return Opened{std::move(handle), error, call};
}

Opened CreateWakeEvent() {
  OwnedHandle event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  const DWORD error = event.IsValid() ? ERROR_SUCCESS : GetLastError();
  return Opened{std::move(event), error, "CreateEventW"};
}

bool LacksResources(DWORD error) {
  switch (error) {
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_NOT_ENOUGH_QUOTA:
      return true;
    default:
      return false;
  }
}

// A process without a console cannot open its buffers; nothing else stops it but a lack of
// resources.
PortOpening FailedOpening(const Opened& failed) {
  const auto failure = LacksResources(failed.error) ? PortOpening::Failure::kResources
                                                    : PortOpening::Failure::kNoTerminal;
  const std::string words = std::system_category().message(static_cast<int>(failed.error));
  return PortOpening{nullptr, failure, failed.call + ": " + words};
}

}  // namespace

void TakeOverEndDemands() {
  if (g_end_demands_taken.load()) return;
  if (!SetConsoleCtrlHandler(HandleControlEvent, TRUE)) ThrowLastError("SetConsoleCtrlHandler");
  g_end_demands_taken.store(true);
}

void GiveBackEndDemands() noexcept {
  if (!g_end_demands_taken.exchange(false)) return;
  SetConsoleCtrlHandler(HandleControlEvent, FALSE);
}

void TakeOverDeviceQuestion() noexcept {
  if (g_device_question_taken.load()) return;
  g_former_error_mode = SetErrorMode(GetErrorMode() | kQuietDeviceErrors);
  g_device_question_taken.store(true);
}

void GiveBackDeviceQuestion() noexcept {
  if (g_device_question_taken.exchange(false)) SetErrorMode(g_former_error_mode);
}

PortOpening CreatePlatformPort(BreakFlag& break_flag) {
  Opened input = OpenConsoleDevice(L"CONIN$", "CreateFileW CONIN$");
  if (!input.handle.IsValid()) return FailedOpening(input);
  Opened output = OpenConsoleDevice(L"CONOUT$", "CreateFileW CONOUT$");
  if (!output.handle.IsValid()) return FailedOpening(output);
  Opened wake_event = CreateWakeEvent();
  if (!wake_event.handle.IsValid()) return FailedOpening(wake_event);
  return PortOpening{
      std::make_unique<ConsolePort>(std::move(input.handle), std::move(output.handle),
                                    std::move(wake_event.handle), break_flag),
      PortOpening::Failure::kOpened, ""};
}

// Cells are written with their own attributes, and the console's text attribute, which later
// output takes, is never changed: the window's own stays in force.
void PutBackPen() noexcept {}

// A pipe that nobody reads any more makes the write fail, nothing more; the console's own output
// mode was given back before, so a line end there is a line end.
void WriteStandardStream(StandardStream stream, std::string_view text) noexcept {
  const HANDLE handle =
      GetStdHandle(stream == StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  while (!text.empty()) {
    const auto size = static_cast<DWORD>(std::min<std::size_t>(text.size(), kLargestWrite));
    DWORD written = 0;
    if (!WriteFile(handle, text.data(), size, &written, nullptr) || written == 0) return;
    text.remove_prefix(written);
  }
}

}  // namespace console
