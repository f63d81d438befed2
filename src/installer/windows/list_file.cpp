#include "installer/list_file.hpp"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "installer/lock_wait.hpp"
#include "installer/windows/wide_name.hpp"

namespace installer {
namespace {

// The list keeps its handles as numbers, as the POSIX build keeps descriptors.
HANDLE HandleOf(std::intptr_t handle) {
  return reinterpret_cast<HANDLE>(handle);  // NOLINT(performance-no-int-to-ptr)
}
std::intptr_t Stored(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

int LastError() { return static_cast<int>(GetLastError()); }
int ErrorOf(BOOL succeeded) { return succeeded ? 0 : LastError(); }

OVERLAPPED At(std::int64_t offset) {
  OVERLAPPED position{};
  const auto unsigned_offset = static_cast<std::uint64_t>(offset);
  position.Offset = static_cast<DWORD>(unsigned_offset & 0xFFFFFFFFu);
  position.OffsetHigh = static_cast<DWORD>(unsigned_offset >> 32);
  return position;
}

// One call moves at most what a DWORD counts.
DWORD Portion(std::size_t size) {
  return static_cast<DWORD>(std::min<std::size_t>(size, std::numeric_limits<DWORD>::max()));
}

// The whole file, however it grows: from offset 0, as many bytes as a lock can
// name.
int TryLock(HANDLE file) {
  OVERLAPPED whole = At(0);
  return ErrorOf(LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                            MAXDWORD, &whole));
}

}  // namespace

const std::int64_t ListFile::kReadBlockBytes = std::int64_t{64} * 1024;

// Others may read and write the list meanwhile, as on POSIX: the lock is what
// holds installers off. A device or a pipe in the list's place is no list. The duplicate is a
// second handle of the same open file, which keeps the lock until both are closed. Sharing every
// access, the open meets no other program's hold: only the lock's wait starts here.
int ListFile::Open(const std::string& name, std::chrono::milliseconds wait) {
  wait_until_ = std::chrono::steady_clock::now() + wait;
  const HANDLE file = CreateFileW(WideName(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastError();
  HANDLE spare = nullptr;
  const HANDLE process = GetCurrentProcess();
  const int error =
      GetFileType(file) != FILE_TYPE_DISK ? ERROR_ACCESS_DENIED
      : !DuplicateHandle(process, file, process, &spare, 0, FALSE, DUPLICATE_SAME_ACCESS)
          ? LastError()
          : 0;
  if (error != 0) {
    CloseHandle(file);
    return error;
  }
  handle_ = Stored(file);
  spare_ = Stored(spare);
  return 0;
}

int ListFile::Lock() {
  return WaitForLock(
      wait_until_, [this] { return TryLock(HandleOf(handle_)); },
      [](int code) { return code == ERROR_LOCK_VIOLATION; });
}

int ListFile::Measure(std::int64_t& size) {
  LARGE_INTEGER measured{};
  if (!GetFileSizeEx(HandleOf(handle_), &measured)) return LastError();
  size = measured.QuadPart;
  return 0;
}

int ListFile::ReadAt(std::int64_t offset, std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    OVERLAPPED position = At(offset + static_cast<std::int64_t>(done));
    DWORD got = 0;
    if (!ReadFile(HandleOf(handle_), bytes.data() + done, Portion(bytes.size() - done), &got,
                  &position)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return LastError();
    }
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return 0;
}

// The system's cache serves every handle of the file alike; and another handle could not read
// what the lock of this one covers.
int ListFile::ReadBack(const std::string& /*name*/, std::int64_t offset, std::string& bytes) {
  return ReadAt(offset, bytes);
}

int ListFile::WriteAt(std::int64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    OVERLAPPED position = At(offset);
    DWORD put = 0;
    if (!WriteFile(HandleOf(handle_), bytes.data(), Portion(bytes.size()), &put, &position)) {
      return LastError();
    }
    if (put == 0) return ERROR_DISK_FULL;
    bytes.remove_prefix(put);
    offset += put;
  }
  return 0;
}

int ListFile::CutAt(std::int64_t size) {
  LARGE_INTEGER end{};
  end.QuadPart = size;
  if (!SetFilePointerEx(HandleOf(handle_), end, nullptr, FILE_BEGIN)) return LastError();
  return ErrorOf(SetEndOfFile(HandleOf(handle_)));
}

int ListFile::Flush() { return ErrorOf(FlushFileBuffers(HandleOf(handle_))); }

int ListFile::Release(std::intptr_t handle) { return ErrorOf(CloseHandle(HandleOf(handle))); }

}  // namespace installer
