# shellcheck shell=bash
# Sourced by the scripts: installs the Debian packages named that are not installed yet (as root,
# or through sudo), with no question asked and no standard input read. Elsewhere than on Debian
# the packages are the caller's affair.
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
  ((EUID == 0)) || as_root=(sudo)
  echo "installing ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq </dev/null
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
}
