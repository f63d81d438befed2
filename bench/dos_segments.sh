#!/usr/bin/env bash
# The DOS build's two 64 KiB segments: what the code, the data, the heap and the stack take of
# them, as a table. Builds the dos preset first; on a fresh Debian machine it installs what that
# needs (as root, or through sudo).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=scripts/lib/packages.sh
source scripts/lib/packages.sh
install_missing_packages cmake ninja-build clang nasm binutils g++ >&2
cmake --preset dos >/dev/null
cmake --build --preset dos >/dev/null

symbol() {
  local value
  value=$(nm build/dos/INSTALL.ELF | awk -v name="$1" '$3 == name { print $1 }')
  [[ -n $value ]] || { echo "dos_segments: no symbol $1 in build/dos/INSTALL.ELF" >&2; exit 1; }
  echo $((16#$value))
}

readonly segment=65536
code=$(symbol __text_size)
image=$(symbol __data_image_size)
bss_start=$(symbol __bss_start)
bss_end=$(symbol __bss_end)
heap_end=$(symbol __heap_end)
stack=$((0xFFF0 - heap_end))

echo "| DOS segment | Part | Bytes |"
echo "|---|---|---:|"
echo "| code | code | $code |"
echo "| code | free | $((segment - code)) |"
echo "| data | initialised data and constants | $image |"
echo "| data | zeroed data | $((bss_end - bss_start)) |"
echo "| data | heap (free at start) | $((heap_end - bss_end)) |"
echo "| data | stack | $stack |"
