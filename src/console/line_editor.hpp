#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace console {

// The edited line's storage, kept for the whole run and never cleared: what a line leaves in it
// is what the next line can recall.
struct LineBuffer {
  static constexpr std::size_t kMaxLength = 126;  // the two places behind take CR and LF
  std::array<std::uint8_t, kMaxLength + 2> bytes{};
  std::size_t recall_limit = 0;  // the last line's length plus its line end; 0 before any line
};

// The editing rules of one line input, over keys and the line buffer. Each key gives the bytes
// to write, by the console's writing rule, as its echo.
class LineEditor {
 public:
  explicit LineEditor(LineBuffer& buffer);

  std::string Press(std::uint8_t key);
  bool Done() const { return done_; }
  // The characters typed, exactly as typed.
  std::string Line() const;

 private:
  std::string Type(std::uint8_t character);
  std::string EraseOne();
  std::string EraseAll();
  std::string RecallOne();
  std::string RecallAll();
  std::string Finish();

  LineBuffer& buffer_;
  std::size_t length_ = 0;
  std::size_t recall_limit_;
  bool done_ = false;
};

}  // namespace console
