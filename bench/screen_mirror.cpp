/*
 * Feeds a program's output to a libvterm screen and reads text, cursor and colour back from it.
 * Positions count from 1 here and from 0 in libvterm, so each crossing shifts them by one. The
 * emulator's own replies leave through ForwardReply.
 */
#include "screen_mirror.hpp"

#include <vterm.h>

#include <utility>

namespace bench {

ScreenMirror::ScreenMirror(std::function<void(std::string_view)> reply)
    : reply_(std::move(reply)), terminal_(vterm_new(25, 80)) {
  vterm_set_utf8(terminal_, 1);
  vterm_output_set_callback(terminal_, &ScreenMirror::ForwardReply, this);
  screen_ = vterm_obtain_screen(terminal_);
  vterm_screen_reset(screen_, 1);
}

ScreenMirror::~ScreenMirror() { vterm_free(terminal_); }

void ScreenMirror::Feed(std::string_view bytes) {
  const std::string shown = questions_.Hear(bytes).shown;
  vterm_input_write(terminal_, shown.data(), shown.size());
}

std::string ScreenMirror::Text(Position from, int length) const {
  std::string text;
  // Stops at the right edge: five cells from column 78 give the three characters of columns 78 to
  // 80.
  for (int column = from.column; column < from.column + length && column <= 80; ++column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{from.row - 1, column - 1}, &cell);
    const uint32_t code = cell.chars[0];
    // A cell without a character reads as a blank, and one outside ASCII as a question mark.
    text.push_back(code == 0 ? ' ' : (code < 128 ? static_cast<char>(code) : '?'));
  }
  return text;
}

Position ScreenMirror::Cursor() const {
  VTermPos cursor{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &cursor);
  return Position{cursor.col + 1, cursor.row + 1};
}

int ScreenMirror::Foreground(Position at) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{at.row - 1, at.column - 1}, &cell);
  // A colour given as RGB has no palette index and also yields -1.
  if (VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_INDEXED(&cell.fg)) return -1;
  return cell.fg.indexed.idx;
}

void ScreenMirror::ForwardReply(const char* bytes, std::size_t length, void* self) {
  static_cast<ScreenMirror*>(self)->reply_(std::string_view(bytes, length));
}

}  // namespace bench
