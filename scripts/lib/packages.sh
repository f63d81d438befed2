# shellcheck shell=bash
# Sourced by the scripts: installs the Debian packages named that are not installed yet (as root,
# or through sudo), with no question asked and no standard input read. Without root and without
# sudo it names the missing packages and how to install them, and ends the script with exit code
# 1. Elsewhere than on Debian the packages are the caller's affair.
install_missing_packages() {
  command -v apt-get >/dev/null || return 0
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' ||
      missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  local as_root=()
  if ((EUID != 0)); then
    if ! command -v sudo >/dev/null; then
      echo "$(basename "$0"): these Debian packages are missing: ${missing[*]}" >&2
      echo "Run $0 as root, which installs them, or have root run:" >&2
      echo "  apt-get install ${missing[*]}" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  echo "installing ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq </dev/null
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}
