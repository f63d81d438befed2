// The C library's memory and string functions that the compiler and the C++ library call. This
// file is built with -fno-builtin, so that the loops below are not made back into calls of
// themselves. Every pointer is an offset in the one data segment, where ES = DS.

#include <cstddef>
#include <cstdint>

extern "C" {

void* memcpy(void* destination, const void* source, std::size_t count) {
  void* to = destination;
  asm volatile("cld\n\trep movsb" : "+D"(to), "+S"(source), "+c"(count) : : "memory");
  return destination;
}

void* memset(void* destination, int value, std::size_t count) {
  void* to = destination;
  asm volatile("cld\n\trep stosb" : "+D"(to), "+c"(count) : "a"(value) : "memory");
  return destination;
}

void* memmove(void* destination, const void* source, std::size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  if (to <= from || to >= from + count) return memcpy(destination, source, count);
  while (count-- > 0) to[count] = from[count];
  return destination;
}

int memcmp(const void* first, const void* second, std::size_t count) {
  const auto* a = static_cast<const unsigned char*>(first);
  const auto* b = static_cast<const unsigned char*>(second);
  for (std::size_t i = 0; i < count; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// The search the list's far mark makes through every block: the processor's own scan, which
// stops one byte past the match with the zero flag set. It counts in CX, and no search within
// the one segment can go further.
void* memchr(const void* memory, int value, std::size_t count) {
  constexpr std::size_t kLongestSearch = 0xFFFF;
  if (count == 0) return nullptr;
  count = count > kLongestSearch ? kLongestSearch : count;
  const void* after = memory;
  bool found = false;
  asm volatile("cld\n\trepne scasb"
               : "+D"(after), "+c"(count), "=@ccz"(found)
               : "a"(value)
               : "memory");
  return found ? const_cast<unsigned char*>(static_cast<const unsigned char*>(after) - 1) : nullptr;
}

std::size_t strlen(const char* text) {
  std::size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

}  // extern "C"
