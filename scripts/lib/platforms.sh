# shellcheck shell=bash
# Sourced by the scripts: what a platform's recipe, cmake/platforms/PLATFORM.cmake, says the
# scripts need of it.

# The build tools of every platform.
readonly BUILD_TOOLS=(cmake ninja-build)

# The platforms that have a recipe.
platforms() {
  local recipe
  for recipe in cmake/platforms/*.cmake; do
    basename "$recipe" .cmake
  done
}

# The Debian packages that the recipe of PLATFORM names for each KIND (BUILD, TEST_LIBRARY,
# TEST_TOOL) on its line `set(QUIMBREL_PLATFORM_<KIND>_PACKAGES ...)`, one a line.
platform_packages() {
  local platform=$1 kind line
  shift
  for kind in "$@"; do
    line=$(sed -n "s/^set(QUIMBREL_PLATFORM_${kind}_PACKAGES \([^)]*\))$/\1/p" \
      "cmake/platforms/$platform.cmake")
    [[ -n $line ]] || {
      echo "$(basename "$0"): cmake/platforms/$platform.cmake names no $kind packages" >&2
      exit 1
    }
    tr ' ' '\n' <<<"$line"
  done
}
