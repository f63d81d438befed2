#!/usr/bin/env bash
# Builds the release build that ships and measures it: bench/run.sh [--short] [--iterations N]
# On a fresh Debian machine it first installs what the build and the measurements need (as root,
# or through sudo).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=scripts/lib/packages.sh
source scripts/lib/packages.sh
install_missing_packages cmake ninja-build g++ pkg-config libvterm-dev strace >&2
cmake --preset release >/dev/null
cmake --build --preset release --target menu_bench >/dev/null
"$root/build/release/bench/menu_bench" "$@"
echo
bench/dos_segments.sh
