#pragma once

#include <sys/types.h>

#include <string>

namespace bench {

// A game directory of its own holding a module list of `size` bytes whose text ends with a line
// end; a list over 1 MiB is sparse, so only its last block is on the disk.
struct ListDirectory {
  std::string directory;
  std::string list;
  off_t size = 0;
};

ListDirectory MakeListDirectory(const std::string& parent, const std::string& name, off_t size);

// Gives the list its starting bytes again, undoing the entry the last install appended.
void ResetList(const ListDirectory& list);

void RemoveListDirectory(const ListDirectory& list);

// The install step's file work done directly, as the least it can cost on this file system: open,
// read the whole list in blocks of 64 KiB, append an entry, flush to the disk, close. Milliseconds;
// the list is reset afterwards.
double TimeDirectAppend(const ListDirectory& list);

}  // namespace bench
