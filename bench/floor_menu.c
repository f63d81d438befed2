#define _DEFAULT_SOURCE
/* The least a terminal program can do to show the installer's main menu: raw keys, the menu in
 * one write of standard escape sequences, the same write again for every key, the end on q. The
 * benchmark measures the installer against it. */
#include <termios.h>
#include <unistd.h>

/* One clear, then per line one absolute cursor move, a colour only where it changes, and a
 * carriage return and line feed after each line, which leaves the cursor at (1, 15). */
static const char kMenu[] =
    "\033[2J"
    "\033[35m\033[8;23HThe Quimbrel Manipulation Menu\r\n"
    "\033[92m\033[9;22H=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\r\n"
    "\033[32m\033[11;31H(C) Configure\r\n"
    "\033[12;31H(I) Install\r\n"
    "\033[13;31H(U) Uninstall\r\n"
    "\033[14;31H(Q) Quit\r\n";

static int WriteMenu(void) {
  size_t done = 0;
  while (done < sizeof kMenu - 1) {
    ssize_t n = write(STDOUT_FILENO, kMenu + done, sizeof kMenu - 1 - done);
    if (n <= 0) return 0;
    done += (size_t)n;
  }
  return 1;
}

int main(void) {
  struct termios saved;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return 2;
  struct termios raw = saved;
  cfmakeraw(&raw);
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) return 2;
  int code = 1;
  char key = 0;
  while (WriteMenu() && read(STDIN_FILENO, &key, 1) == 1) {
    if (key == 'q' || key == 'Q') {
      code = 0;
      break;
    }
  }
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
  return code;
}
