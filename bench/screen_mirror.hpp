#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "support/far_end.hpp"

struct VTerm;
struct VTermScreen;

namespace bench {

struct Position {
  int column = 0;  // counted from 1, as the installer's screens count
  int row = 0;
  bool operator==(const Position&) const = default;
};

// What an 80 by 25 terminal shows after the bytes fed to it, kept by a terminal emulator library.
// Its answers to the program's queries go to `reply`, but for the questions for the background
// colour and the device attributes, which the pseudo-terminal's reader answers (PtyProcess).
class ScreenMirror {
 public:
  explicit ScreenMirror(std::function<void(std::string_view)> reply);
  ~ScreenMirror();
  ScreenMirror(const ScreenMirror&) = delete;
  ScreenMirror& operator=(const ScreenMirror&) = delete;

  void Feed(std::string_view bytes);
  std::string Text(Position from, int length) const;
  Position Cursor() const;
  // The palette index of the cell's foreground, or -1 for the terminal's default colour.
  int Foreground(Position at) const;

 private:
  static void ForwardReply(const char* bytes, std::size_t length, void* self);

  std::function<void(std::string_view)> reply_;
  testing_support::FarEndAnswers questions_{testing_support::kSilentTerminal};
  VTerm* terminal_ = nullptr;
  VTermScreen* screen_ = nullptr;
};

}  // namespace bench
