#!/usr/bin/env bash
# Takes the pictures in docs/images/ from a real terminal emulator: xterm on a virtual X display,
# driven by synthetic key presses, one PNG of the window per screen. The colours are those that
# the program sends, in xterm's own 16-colour palette, on black with light grey as the start
# colour, as on a PC's text screen.
#
# Usage: scripts/screenshots.sh [PROGRAM]   (default: builds the shipped build with the package
# preset and uses it). Installs what it needs with apt-get when missing (needs root then).
set -euo pipefail

cd "$(dirname "$0")/.."
readonly IMAGES=docs/images
readonly SETTLE=0.8  # seconds for the program and xterm to finish drawing after a key

fail() {
  echo "screenshots: FAIL: $*" >&2
  exit 1
}

# shellcheck source=scripts/lib/packages.sh
source scripts/lib/packages.sh
install_tools() {
  install_missing_packages cmake ninja-build g++ xvfb xterm xdotool imagemagick xfonts-base
}

build_program() {
  cmake --preset package >/dev/null
  cmake --build --preset package >/dev/null
  echo "$PWD/build/package/quimbrel-install"
}

XVFB_PID=""
XTERM_PID=""
WORK_DIR=""
stop_all() {
  [[ -z $XTERM_PID ]] || kill "$XTERM_PID" 2>/dev/null || true
  [[ -z $XVFB_PID ]] || kill "$XVFB_PID" 2>/dev/null || true
  [[ -z $WORK_DIR ]] || rm -rf "$WORK_DIR"
}

start_display() {
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$WORK_DIR/display" 2>"$WORK_DIR/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [[ -s $WORK_DIR/display ]] && break
    sleep 0.05
  done
  [[ -s $WORK_DIR/display ]] || fail "Xvfb did not start: $(cat "$WORK_DIR/xvfb.log")"
  DISPLAY=":$(head -n1 "$WORK_DIR/display")"
  export DISPLAY
}

# The program runs in a directory of its own, with a game directory and a module list in it, so
# that the pictures show short relative answers and the install really succeeds.
start_terminal() {
  local program=$1
  mkdir -p "$WORK_DIR/games/vurn/quimbrel"
  printf 'VURN\\MODULES\\FIRST.EXE * VURN\r\n`2First module\r\n' >"$WORK_DIR/games/vurn/3RDPARTY.DAT"
  (cd "$WORK_DIR" && LANG=C.UTF-8 exec xterm -T quimbrel-screenshots -geometry 80x25 -fn 10x20 \
    -bg black -fg '#aaaaaa' -cr '#aaaaaa' +sb -b 8 -e "$program") &
  XTERM_PID=$!
  WINDOW=$(xdotool search --sync --onlyvisible --name quimbrel-screenshots | head -n1)
  xdotool mousemove --window "$WINDOW" 40 40
  xdotool windowfocus --sync "$WINDOW"
  sleep "$SETTLE"
}

press() {
  xdotool key --delay 40 "$@"
  sleep "$SETTLE"
}

type_text() {
  xdotool type --delay 40 "$1"
  sleep "$SETTLE"
}

# import falls back to waiting for a mouse click when the window is gone, hence the check and the
# time limit.
shoot() {
  xdotool getwindowname "$WINDOW" >/dev/null 2>&1 || fail "the terminal closed before the picture $1"
  timeout 20 import -silent -window "$WINDOW" +set date:create +set date:modify \
    -define png:exclude-chunks=date,time,tIME "$IMAGES/$1.png" || fail "import could not take $1"
  echo "screenshots: $IMAGES/$1.png"
}

drive_program() {
  shoot menu
  press c
  type_text games/vurn
  press Return
  type_text games/vurn/quimbrel
  shoot configure
  press Return
  shoot configure-confirm
  press y
  xdotool key i
  sleep 0.5
  shoot install
  sleep 2
  press u
  shoot uninstall
  press y
  press q
}

wait_for_terminal_end() {
  for _ in $(seq 50); do
    kill -0 "$XTERM_PID" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$XTERM_PID" 2>/dev/null; then
    fail "the program did not end after Q"
  fi
  XTERM_PID=""
}

check_entry_written() {
  grep -q 'games/vurn/quimbrel\\QUIMBREL.EXE \* games/vurn' "$WORK_DIR/games/vurn/3RDPARTY.DAT" ||
    fail "the install that the pictures show wrote no entry"
}

install_tools
PROGRAM=${1:-$(build_program)}
[[ -x $PROGRAM ]] || fail "no program at $PROGRAM"
PROGRAM=$(realpath "$PROGRAM")
mkdir -p "$IMAGES"
WORK_DIR=$(mktemp -d)
trap stop_all EXIT
start_display
start_terminal "$PROGRAM"
drive_program
wait_for_terminal_end
check_entry_written
