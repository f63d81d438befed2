#include "module_lists.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace bench {
namespace {

// 32 bytes: a line as the game's own entries look.
constexpr std::string_view kListLine = "C:\\OTHER\\OTHER.EXE * C:\\GAME..\r\n";
static_assert(kListLine.size() == 32);

// Reads errno, so call it before another system call can change the value.
std::runtime_error ListError(const std::string& what, const std::string& path) {
  return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

void WriteLineAt(int fd, off_t offset, const std::string& path) {
  if (pwrite(fd, kListLine.data(), kListLine.size(), offset) !=
      static_cast<ssize_t>(kListLine.size())) {
    throw ListError("cannot write", path);
  }
}

}  // namespace

ListDirectory MakeListDirectory(const std::string& parent, const std::string& name, off_t size) {
  ListDirectory list{parent + "/" + name, parent + "/" + name + "/3RDPARTY.DAT", size};
  if (mkdir(list.directory.c_str(), 0755) != 0) throw ListError("cannot create", list.directory);
  ResetList(list);
  return list;
}

void ResetList(const ListDirectory& list) {
  const int fd = open(list.list.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw ListError("cannot open", list.list);
  const auto line = static_cast<off_t>(kListLine.size());
  const off_t dense_part = list.size <= off_t{1} << 20 ? list.size : line;
  for (off_t at = list.size - dense_part; at < list.size; at += line)
    WriteLineAt(fd, at, list.list);
  // On the disk before the step, so that the step's flushes carry only its own bytes.
  if (ftruncate(fd, list.size) != 0 || fsync(fd) != 0 || close(fd) != 0)
    throw ListError("cannot size", list.list);
}

// Reads the whole file once, 64 KiB at a time, as the install looks through the text.
bool ReadThrough(int fd, off_t size) {
  std::vector<char> block(std::size_t{64} * 1024);
  for (off_t at = 0; at < size;) {
    const ssize_t got = pread(fd, block.data(), block.size(), at);
    if (got <= 0) return false;
    at += got;
  }
  return true;
}

double TimeDirectAppend(const ListDirectory& list) {
  const std::string entry(57, 'e');
  const auto started = std::chrono::steady_clock::now();
  const int fd = open(list.list.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) throw ListError("cannot open", list.list);
  struct stat status {};
  const bool done = fstat(fd, &status) == 0 && ReadThrough(fd, status.st_size) &&
                    pwrite(fd, entry.data(), entry.size(), status.st_size) ==
                        static_cast<ssize_t>(entry.size()) &&
                    fsync(fd) == 0;
  if (close(fd) != 0 || !done) throw ListError("cannot append to", list.list);
  const auto ended = std::chrono::steady_clock::now();
  ResetList(list);
  return std::chrono::duration<double, std::milli>(ended - started).count();
}

void RemoveListDirectory(const ListDirectory& list) {
  // The file goes first because rmdir removes only an empty directory.
  unlink(list.list.c_str());
  rmdir(list.directory.c_str());
}

}  // namespace bench
