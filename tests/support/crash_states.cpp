#include "support/crash_states.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace testing_support {
namespace {

constexpr std::int64_t kSectorBytes = 512;
constexpr std::int64_t kBlockBytes = 4096;
constexpr char kStaleByte = 'A';          // what a block given to the file held before
constexpr std::size_t kMostSectors = 16;  // more would be too many states to try

// The number after "= " at the end of a record's line: the call's result.
long long ResultOf(std::string_view line) {
  const std::size_t equals = line.rfind(" = ");
  if (equals == std::string_view::npos) return -1;
  const std::string result(line.substr(equals + 3));
  char* end = nullptr;
  const long long value = std::strtoll(result.c_str(), &end, 10);
  return end == result.c_str() ? -1 : value;  // "?" for a call that a kill cut off
}

// The last number among a call's arguments, before the closing parenthesis.
long long LastArgumentOf(std::string_view line) {
  const std::size_t close = line.rfind(')');
  const std::size_t comma = line.rfind(", ", close);
  return std::stoll(std::string(line.substr(comma + 2, close - comma - 2)));
}

// A string argument as -xx prints it: every byte as \xHH.
std::string BytesOf(std::string_view line) {
  const std::size_t open = line.find('"');
  const std::size_t close = line.find('"', open + 1);
  std::string bytes;
  for (std::size_t at = open + 1; at + 4 <= close; at += 4) {
    if (line.substr(at, 2) != "\\x")
      throw std::runtime_error("not an -xx record: " + std::string(line));
    bytes += static_cast<char>(std::stoi(std::string(line.substr(at + 2, 2)), nullptr, 16));
  }
  return bytes;
}

using Sectors = std::vector<std::pair<std::int64_t, std::int64_t>>;

// The sectors that [offset, offset + size) touches, each as its part of that span.
Sectors SectorsOf(std::int64_t offset, std::int64_t size) {
  Sectors sectors;
  for (std::int64_t at = offset; at < offset + size;) {
    const std::int64_t end = std::min(offset + size, (at / kSectorBytes + 1) * kSectorBytes);
    sectors.emplace_back(at, end);
    at = end;
  }
  return sectors;
}

void PutBytes(std::string& file, const FileCall& write, std::int64_t from, std::int64_t to) {
  for (std::int64_t at = from;
       at < std::min<std::int64_t>(to, static_cast<std::int64_t>(file.size())); ++at) {
    file[static_cast<std::size_t>(at)] = write.bytes[static_cast<std::size_t>(at - write.offset)];
  }
}

void ApplyWhole(std::string& file, const FileCall& call) {
  if (call.kind == FileCall::Kind::kCut) {
    file.resize(static_cast<std::size_t>(call.offset), '\0');
    return;
  }
  const auto end = static_cast<std::size_t>(call.offset) + call.bytes.size();
  file.resize(std::max(file.size(), end), '\0');
  file.replace(static_cast<std::size_t>(call.offset), call.bytes.size(), call.bytes);
}

// What the bytes that a file grows by read as before its own bytes land there.
enum class Growth {
  kZeros,       // zero bytes throughout
  kStaleBlocks  // zero bytes up to the end of the file's last block; stale bytes in new blocks
};

void Grow(std::string& file, std::int64_t end, Growth growth) {
  const auto old_size = static_cast<std::int64_t>(file.size());
  file.resize(static_cast<std::size_t>(end), '\0');
  if (growth == Growth::kStaleBlocks) {
    const std::int64_t first_new_block = (old_size + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
    for (std::int64_t at = first_new_block; at < end; ++at) {
      file[static_cast<std::size_t>(at)] = kStaleByte;
    }
  }
}

// Whether growing `file` to `end` gives it a block it did not have.
bool GivesNewBlock(const std::string& file, std::int64_t end) {
  const auto old_size = static_cast<std::int64_t>(file.size());
  return end > (old_size + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
}

// `file` after those of the `write`'s sectors whose bit is set in `landed` reached the disk,
// and its new size if `size_landed`, the bytes in between reading as `growth` gives them.
std::string PartlyWritten(std::string file, const FileCall& write, const Sectors& sectors,
                          std::size_t landed, bool size_landed, Growth growth) {
  const auto end = write.offset + static_cast<std::int64_t>(write.bytes.size());
  if (size_landed && end > static_cast<std::int64_t>(file.size())) {
    Grow(file, end, growth);
  }
  for (std::size_t sector = 0; sector < sectors.size(); ++sector) {
    if ((landed >> sector) & 1U) {
      PutBytes(file, write, sectors[sector].first, sectors[sector].second);
    }
  }
  return file;
}

// Every content that some of `calls` from `next` on may give `file`, added to `states`.
void AddLandings(const std::string& file, const std::vector<FileCall>& calls, std::size_t next,
                 std::set<std::string>& states) {
  if (next == calls.size()) {
    states.insert(file);
    return;
  }
  const FileCall& call = calls[next];
  AddLandings(file, calls, next + 1, states);  // none of it landed
  if (call.kind == FileCall::Kind::kCut) {
    std::string cut = file;
    ApplyWhole(cut, call);
    AddLandings(cut, calls, next + 1, states);
    return;
  }
  const auto sectors = SectorsOf(call.offset, static_cast<std::int64_t>(call.bytes.size()));
  if (sectors.size() > kMostSectors) throw std::runtime_error("a write too long to model");
  const auto end = call.offset + static_cast<std::int64_t>(call.bytes.size());
  for (const bool size_landed : {false, true}) {
    for (const Growth growth : {Growth::kZeros, Growth::kStaleBlocks}) {
      if (growth == Growth::kStaleBlocks && !(size_landed && GivesNewBlock(file, end))) continue;
      for (std::size_t landed = 0; landed < (std::size_t{1} << sectors.size()); ++landed) {
        AddLandings(PartlyWritten(file, call, sectors, landed, size_landed, growth), calls,
                    next + 1, states);
      }
    }
  }
}

}  // namespace

std::vector<FileCall> ReadFileCalls(const std::filesystem::path& record) {
  std::vector<FileCall> calls;
  std::ifstream in(record);
  for (std::string line; std::getline(in, line);) {
    if (ResultOf(line) < 0) continue;
    if (line.rfind("pwrite64(", 0) == 0) {
      std::string bytes = BytesOf(line);
      bytes.resize(static_cast<std::size_t>(ResultOf(line)));
      calls.push_back({FileCall::Kind::kWrite, LastArgumentOf(line), std::move(bytes)});
    } else if (line.rfind("ftruncate(", 0) == 0) {
      calls.push_back({FileCall::Kind::kCut, LastArgumentOf(line), {}});
    } else if (line.rfind("fsync(", 0) == 0 || line.rfind("fdatasync(", 0) == 0) {
      calls.push_back({FileCall::Kind::kFlush, 0, {}});
    }
  }
  return calls;
}

std::set<std::string> CrashStates(const std::string& before, const std::vector<FileCall>& calls) {
  std::set<std::string> states;
  std::string durable = before;
  std::vector<FileCall> pending;
  for (const FileCall& call : calls) {
    if (call.kind != FileCall::Kind::kFlush) {
      pending.push_back(call);
      continue;
    }
    AddLandings(durable, pending, 0, states);
    for (const FileCall& landed : pending) ApplyWhole(durable, landed);
    pending.clear();
  }
  AddLandings(durable, pending, 0, states);
  return states;
}

bool HoldsStaleBytesPast(const std::string& state, std::size_t mark, const std::string& intended) {
  const auto block_end =
      static_cast<std::size_t>((static_cast<std::int64_t>(mark) / kBlockBytes + 1) * kBlockBytes);
  for (std::size_t at = block_end; at < state.size(); ++at) {
    if (state[at] != '\0' && (at >= intended.size() || state[at] != intended[at])) return true;
  }
  return false;
}

}  // namespace testing_support
