#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace testing_support {

// One call that changed a file, or put its changes on the disk.
struct FileCall {
  enum class Kind { kWrite, kCut, kFlush };
  Kind kind;
  std::int64_t offset = 0;  // kWrite: where the bytes go; kCut: the new size
  std::string bytes;        // kWrite: what is written
};

// The pwrite64, ftruncate and fsync calls of an strace record made with -xx and a string limit
// long enough for every write (-s), in their order. Calls that failed are left out.
std::vector<FileCall> ReadFileCalls(const std::filesystem::path& record);

// Every content a file that held `before` may have on the disk after a power failure at any
// moment of `calls`, under this model: a flush is a barrier; between two flushes any subset of
// the writes and size changes reaches the disk, in their order; a write lands in 512-byte
// sectors, any subset of them (a 4 KiB block is eight of them); a write's new size may land
// without its bytes, which then read as zero bytes, or, in a 4 KiB block that the file did not
// have, as stale bytes ('A'), the old data of a block that the file system gave the file; and its
// bytes inside the old size may land without its new size.
std::set<std::string> CrashStates(const std::string& before, const std::vector<FileCall>& calls);

// Whether `state`, one of CrashStates, holds past the 4 KiB block of its byte at `mark` a byte that
// is neither what `intended` (the file as the calls meant to leave it) holds there nor a lost zero
// byte: the old data of a block that the file system gave the file.
bool HoldsStaleBytesPast(const std::string& state, std::size_t mark, const std::string& intended);

}  // namespace testing_support
