#!/usr/bin/env bash
# The DOS build's search of a 1 MiB list for an end-of-file mark before its text's end, against
# the least a DOS program can do for it, in DOSBox at cycles=3000 (about a slow 386), as a table.
# The install step is timed over a list of one line and over 1 MiB, each as one run of
# INSTALL.EXE that the keys in the BIOS's buffer drive through C and several installs; the
# search is the difference. Builds the dos preset first; on a fresh Debian machine it installs
# what that and DOSBox need (as root, or through sudo). bench/dos_far_mark.sh [--short]:
# one install of each in place of four.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=scripts/lib/packages.sh
source scripts/lib/packages.sh
install_missing_packages cmake ninja-build clang nasm binutils g++ dosbox >&2
cmake --preset dos >/dev/null
cmake --build --preset dos >/dev/null

installs=4
for option in "$@"; do
  [[ $option == --short ]] && installs=1  # the benchmark's other options are not this stage's
done
readonly installs ms_per_tick=54.9254 list_bytes=1048576

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
drive="$work/c"
mkdir -p "$drive/S" "$drive/B"
cp build/dos/INSTALL.EXE "$drive/"
nasm -f bin -Werror -I bench/dos/ -o "$drive/TIMEIT.COM" bench/dos/timeit.asm
nasm -f bin -Werror -I bench/dos/ -o "$drive/FLOOR.COM" bench/dos/floor.asm
line='C:\OLD\OLD.EXE * C:\VURN'
printf '%s\r\n' "$line" >"$drive/S/3RDPARTY.DAT"
awk -v line="$line" -v bytes="$list_bytes" 'BEGIN {
  for (n = 0; n + length(line) + 2 <= bytes; n += length(line) + 2) printf "%s\r\n", line
  for (; n < bytes; n++) printf "x"
}' >"$drive/B/3RDPARTY.DAT"

# C, the game's directory, an empty module directory, Y, the installs, Q; '~' is Enter.
keys() { printf 'c\\%s~~y%sq' "$1" "$(printf 'i%.0s' $(seq "$installs"))"; }
printf '@ECHO OFF\r\nC:\\FLOOR.COM C:\\B\\3RDPARTY.DAT >C:\\FLOOR.TXT\r\n' >"$drive/RUN.BAT"
printf 'C:\\TIMEIT.COM %s >C:\\SMALL.TXT\r\nC:\\TIMEIT.COM %s >C:\\BIG.TXT\r\n' \
  "$(keys S)" "$(keys B)" >>"$drive/RUN.BAT"
cat >"$work/dosbox.conf" <<CONF
[sdl]
fullscreen=false
output=surface
[dosbox]
machine=svga_s3
memsize=4
[cpu]
core=normal
cputype=386
cycles=fixed 3000
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
@ECHO OFF
MOUNT C $drive
C:
CALL C:\\RUN.BAT
EXIT
CONF
# Each timing is named on standard error as DOSBox writes it.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 dosbox -conf "$work/dosbox.conf" \
  >/dev/null 2>&1 &
dosbox=$!
reported=()
while kill -0 "$dosbox" 2>/dev/null; do
  for file in FLOOR.TXT SMALL.TXT BIG.TXT; do
    if [[ -s "$drive/$file" && " ${reported[*]} " != *" $file "* ]]; then
      echo "dos_far_mark: $file: $(head -n 1 "$drive/$file" | tr -d '\r') ticks" >&2
      reported+=("$file")
    fi
  done
  sleep 0.5
done
wait "$dosbox" || { echo "dos_far_mark: DOSBox did not run to its end" >&2; exit 1; }

# The first number that a program wrote to its file, without DOS's CR.
number() { head -n 1 "$drive/$1" | tr -d '\r'; }
floor=$(number FLOOR.TXT)
small=$(number SMALL.TXT)
big=$(number BIG.TXT)
[[ $floor =~ ^[0-9]+$ && $small =~ ^[0-9]+$ && $big =~ ^[0-9]+$ ]] ||
  { echo "dos_far_mark: no timings from DOSBox" >&2; exit 1; }

awk -v floor="$floor" -v small="$small" -v big="$big" -v installs="$installs" \
  -v tick="$ms_per_tick" 'BEGIN {
  floor_ms = floor * tick / 8
  search_ms = (big - small) * tick / installs
  print "| DOS far-mark search, 1 MiB list, DOSBox cycles=3000 | ms |"
  print "|---|---:|"
  printf "| the floor: 4 KiB blocks read, each looked through with repne scasb (8 passes) | %.0f |\n", floor_ms
  printf "| a run over a list of one line, per install of %d (its screens and pause included) | %.0f |\n", installs, small * tick / installs
  printf "| a run over 1 MiB, per install of %d | %.0f |\n", installs, big * tick / installs
  printf "| the search: the difference, per install | %.0f |\n", search_ms
  printf "| the search against the floor (target 1.5 or less; BIOS ticks of 55 ms) | %.2f |\n", search_ms / floor_ms
}'
