#!/usr/bin/env bash
# The DOS build's two 64 KiB segments: what the code, the data, the heap and the stack take of
# them, as a table, the one that the build writes beside INSTALL.EXE from its linked symbols.
# Builds the dos preset first; on a fresh Debian machine it installs what that needs (as root, or
# through sudo).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=scripts/lib/packages.sh
source scripts/lib/packages.sh
# shellcheck source=scripts/lib/platforms.sh
source scripts/lib/platforms.sh
packages=$(platform_packages dos BUILD)
mapfile -t packages <<<"$packages"
install_missing_packages "${BUILD_TOOLS[@]}" "${packages[@]}" >&2
cmake --preset dos >/dev/null
cmake --build --preset dos >/dev/null
cat build/dos/SEGMENTS.md
