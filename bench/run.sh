#!/usr/bin/env bash
# Builds the release build that ships and measures it: bench/run.sh [--short] [--iterations N]
# On a fresh Debian machine it first installs what the build and the measurements need (as root,
# or through sudo).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=scripts/lib/packages.sh
source scripts/lib/packages.sh

# Each stage on standard error as it starts and ends; the report alone goes to standard output.
stage() {
  local name=$1 start=$SECONDS
  shift
  echo "bench/run.sh: $name ..." >&2
  "$@"
  echo "bench/run.sh: $name: done in $((SECONDS - start)) s" >&2
}

stage "the packages needed" install_missing_packages cmake ninja-build g++ pkg-config \
  libvterm-dev strace >&2
stage "configuring the release preset" cmake --preset release >/dev/null
stage "building menu_bench" cmake --build --preset release --target menu_bench >/dev/null
"$root/build/release/bench/menu_bench" "$@"
echo
stage "the DOS build's segments" bench/dos_segments.sh
echo
stage "the DOS build's far-mark search in DOSBox" bench/dos_far_mark.sh "$@"
