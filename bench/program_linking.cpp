/*
 * Tells how a program is linked by walking its ELF image, read whole into memory. DescribeLinking
 * checks the magic bytes, then looks for an interpreter among the program headers, and only for a
 * program with one collects the needed libraries through the section headers. The structures are
 * copied out through ReadAt, whose false ends the walk that asked.
 */
#include "program_linking.hpp"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace bench {
namespace {

// Copies with memcpy because a structure in the file need not lie at an aligned address. On false,
// value is left as it was.
template <typename T>
bool ReadAt(const std::vector<char>& image, std::size_t offset, T& value) {
  if (offset + sizeof(T) > image.size()) return false;
  std::memcpy(&value, image.data() + offset, sizeof(T));
  return true;
}

bool HasInterpreter(const std::vector<char>& image, const Elf64_Ehdr& header) {
  for (std::size_t i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    if (!ReadAt(image, header.e_phoff + i * header.e_phentsize, segment)) return false;
    // PT_INTERP names the loader that brings in shared libraries. A position-independent static
    // program has a dynamic section but no such segment, so this test tells the two apart.
    if (segment.p_type == PT_INTERP) return true;
  }
  return false;
}

// The names of the libraries that one dynamic section asks for, looked up in its string table.
void AppendNeeded(const std::vector<char>& image, const Elf64_Shdr& dynamic,
                  const Elf64_Shdr& strings, std::vector<std::string>& needed) {
  for (std::size_t at = dynamic.sh_offset; at < dynamic.sh_offset + dynamic.sh_size;
       at += sizeof(Elf64_Dyn)) {
    Elf64_Dyn entry{};
    // DT_NULL closes the array, which may end before the section does.
    if (!ReadAt(image, at, entry) || entry.d_tag == DT_NULL) break;
    // d_val is an offset into the string table: with the table at 1024 and a value of 33, the name
    // starts at byte 1057 of the image.
    const std::size_t name = strings.sh_offset + entry.d_un.d_val;
    if (entry.d_tag == DT_NEEDED && name < image.size()) needed.emplace_back(image.data() + name);
  }
}

// For a dynamic section, sh_link holds the index of its string table. Without section headers the
// result is empty, and the caller then answers "dynamic".
std::vector<std::string> NeededLibraries(const std::vector<char>& image, const Elf64_Ehdr& header) {
  std::vector<std::string> needed;
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section{};
    Elf64_Shdr strings{};
    if (!ReadAt(image, header.e_shoff + i * header.e_shentsize, section)) break;
    if (section.sh_type != SHT_DYNAMIC) continue;
    // A section index of a damaged file may be as large as 2^32: the offset is reckoned in 64 bits.
    const std::size_t strings_at =
        header.e_shoff + std::size_t{section.sh_link} * header.e_shentsize;
    if (!ReadAt(image, strings_at, strings)) break;
    AppendNeeded(image, section, strings, needed);
  }
  return needed;
}

}  // namespace

std::string DescribeLinking(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> image{std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>()};
  Elf64_Ehdr header{};
  // A file that cannot be opened gives an empty image, so it ends here as "not ELF" too.
  if (!ReadAt(image, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    return "not ELF";
  }
  if (!HasInterpreter(image, header)) return "static";
  for (const std::string& library : NeededLibraries(image, header)) {
    // rfind from position 0 is a prefix test, so "libstdc++.so.6" matches whatever its version.
    if (library.rfind("libstdc++", 0) == 0) return "dynamic, shared libstdc++";
  }
  return "dynamic";
}

}  // namespace bench
