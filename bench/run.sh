#!/bin/sh
# Builds the release build that ships and measures it: bench/run.sh [--short] [--iterations N]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release --target menu_bench >/dev/null
exec "$root/build/release/bench/menu_bench" "$@"
