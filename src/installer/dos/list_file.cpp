#include "installer/list_file.hpp"

#include <algorithm>
#include <cstdint>

#include "installer/lock_wait.hpp"
#include "runtime/dos/dos_call.hpp"
#include "runtime/dos/dos_errors.hpp"
#include "runtime/dos/services.hpp"
#include "runtime/dos/write_all.hpp"

namespace installer {
namespace {

using dos::CallDos;
using dos::DosService;

constexpr std::uint8_t kReadWriteDenyNone = 0x42;  // the opens' access and sharing modes
constexpr std::uint8_t kReadOnlyDenyNone = 0x40;
constexpr std::uint8_t kFromStart = 0;
constexpr std::uint8_t kFromEnd = 2;
constexpr std::uint8_t kDeviceInformation = 0;
constexpr std::uint8_t kTakeLock = 0;
constexpr std::uint8_t kLetGoOfLock = 1;
constexpr std::uint16_t kIsDeviceBit = 0x80;
constexpr std::size_t kLargestTransfer = 0x8000;

std::uint16_t Handle(std::intptr_t handle) { return static_cast<std::uint16_t>(handle); }

dos::Registers HandleCall(DosService service, std::intptr_t handle, std::uint8_t detail = 0) {
  dos::Registers call = dos::Request(service, detail);
  call.bx = Handle(handle);
  return call;
}

int Seek(std::intptr_t handle, std::int64_t offset) {
  dos::Registers call = HandleCall(DosService::kSeek, handle, kFromStart);
  const auto position = static_cast<std::uint32_t>(offset);
  call.cx = dos::High(position);
  call.dx = dos::Low(position);
  return CallDos(call);
}

int Duplicate(std::intptr_t handle, std::intptr_t& duplicate) {
  dos::Registers call = HandleCall(DosService::kDuplicate, handle);
  const int error = CallDos(call);
  if (error == 0) duplicate = call.ax;
  return error;
}

int CloseHandle(std::intptr_t handle) {
  dos::Registers call = HandleCall(DosService::kClose, handle);
  return CallDos(call);
}

// The whole file, however it grows: from offset 0, as many bytes as a lock can name.
int ChangeLock(std::intptr_t handle, std::uint8_t lock_or_unlock) {
  dos::Registers call = HandleCall(DosService::kLock, handle, lock_or_unlock);
  call.si = 0xFFFF;
  call.di = 0xFFFF;
  return CallDos(call);
}

// Where SHARE is not loaded DOS has no locks, and nothing holds another installer off.
int TryLock(std::intptr_t handle, bool& locked) {
  const int error = ChangeLock(handle, kTakeLock);
  locked = error == 0;
  return error == dos::kDosInvalidFunction ? 0 : error;
}

bool IsDevice(std::intptr_t handle) {
  dos::Registers call = HandleCall(DosService::kDeviceControl, handle, kDeviceInformation);
  return CallDos(call) == 0 && (call.dx & kIsDeviceBit) != 0;
}

}  // namespace

// A block of the list in the one data segment, beside the heap's other needs.
const std::int64_t ListFile::kReadBlockBytes = 4096;

// Others may read and write the list meanwhile: the lock is what holds installers off. A
// device in the list's place (CON, NUL, PRN) is no list. The duplicate is a second handle of
// the same open file. DOS has no holds that refuse an open for a while: only the lock's wait
// starts here.
int ListFile::Open(const std::string& name, std::chrono::milliseconds wait) {
  wait_until_ = std::chrono::steady_clock::now() + wait;
  dos::Registers call = dos::Request(DosService::kOpen, kReadWriteDenyNone);
  call.dx = dos::OffsetOf(name.c_str());
  if (const int error = CallDos(call); error != 0) return error;
  const std::intptr_t file = call.ax;
  std::intptr_t spare = kNoHandle;
  const int error = IsDevice(file) ? dos::kDosAccessDenied : Duplicate(file, spare);
  if (error != 0) {
    CloseHandle(file);
    return error;
  }
  handle_ = file;
  spare_ = spare;
  return 0;
}

int ListFile::Lock() {
  return WaitForLock(
      wait_until_, [this] { return TryLock(handle_, locked_); },
      [](int code) { return code == dos::kDosLockViolation; });
}

int ListFile::Measure(std::int64_t& size) {
  dos::Registers call = HandleCall(DosService::kSeek, handle_, kFromEnd);
  if (const int error = CallDos(call); error != 0) return error;
  size = static_cast<std::int64_t>(static_cast<std::uint32_t>(call.dx) << 16 | call.ax);
  return 0;
}

int ListFile::ReadAt(std::int64_t offset, std::string& bytes) {
  if (const int error = Seek(handle_, offset); error != 0) return error;
  std::size_t done = 0;
  while (done < bytes.size()) {
    dos::Registers call = HandleCall(DosService::kRead, handle_);
    call.cx = static_cast<std::uint16_t>(std::min(bytes.size() - done, kLargestTransfer));
    call.dx = dos::OffsetOf(bytes.data() + done);
    if (const int error = CallDos(call); error != 0) return error;
    if (call.ax == 0) break;
    done += call.ax;
  }
  bytes.resize(done);
  return 0;
}

// DOSBox keeps the writes of each open file in a buffer of its own, which it hands on to the
// host's disk when the file's position moves (a commit leaves it), without telling whether they
// landed; a new open then reads what the disk holds. Where DOS holds the list's lock, only this
// handle may read it, and DOS's own buffers serve every open alike.
int ListFile::ReadBack(const std::string& name, std::int64_t offset, std::string& bytes) {
  if (locked_) return ReadAt(offset, bytes);
  if (const int error = Seek(handle_, offset); error != 0) return error;
  dos::Registers call = dos::Request(DosService::kOpen, kReadOnlyDenyNone);
  call.dx = dos::OffsetOf(name.c_str());
  if (const int error = CallDos(call); error != 0) return error;
  ListFile fresh;
  fresh.handle_ = call.ax;
  return fresh.ReadAt(offset, bytes);
}

int ListFile::WriteAt(std::int64_t offset, std::string_view bytes) {
  if (const int error = Seek(handle_, offset); error != 0) return error;
  return dos::WriteAll(Handle(handle_), bytes);
}

// A write of no bytes sets the file's end where it stands.
int ListFile::CutAt(std::int64_t size) {
  if (const int error = Seek(handle_, size); error != 0) return error;
  dos::Registers call = HandleCall(DosService::kWrite, handle_);
  return CallDos(call);
}

// DOS 3.3's commit, which the start-up code made sure DOS has.
int ListFile::Flush() {
  dos::Registers call = HandleCall(DosService::kCommit, handle_);
  return CallDos(call);
}

// The lock is let go before the close: DOS leaves undefined what becomes of a lock on a file
// closed without it.
int ListFile::Release(std::intptr_t handle) {
  ChangeLock(handle, kLetGoOfLock);
  return CloseHandle(handle);
}

}  // namespace installer
