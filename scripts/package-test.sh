#!/usr/bin/env bash
# Builds the Debian package of the shipped (static) build, checks it with lintian, installs it with
# apt-get, runs the installed program in a pseudo-terminal, removes the package and checks that
# nothing is left.
# Needs root (it installs a package); asks nothing, reads no standard input.
set -euo pipefail

cd "$(dirname "$0")/.."
export DEBIAN_FRONTEND=noninteractive
readonly PACKAGE=quimbrel-install
readonly BUILD_DIR=build/package
readonly INSTALLED_PROGRAM=/usr/bin/quimbrel-install
readonly INSTALLED_MAN_PAGE=/usr/share/man/man1/quimbrel-install.1.gz
readonly INSTALLED_DOCS=(/usr/share/doc/quimbrel-install/copyright
                         /usr/share/doc/quimbrel-install/changelog.gz)

fail() {
  echo "package-test: FAIL: $*" >&2
  exit 1
}

# shellcheck source=scripts/lib/packages.sh
source scripts/lib/packages.sh
install_build_tools() {
  install_missing_packages cmake ninja-build g++ gzip file python3 man-db lintian
}

build_package() {
  rm -f "$BUILD_DIR"/"$PACKAGE"_*.deb
  cmake --workflow --preset package
  local debs=("$BUILD_DIR"/"$PACKAGE"_*.deb)
  [[ -f ${debs[0]} ]] || fail "CPack made no package in $BUILD_DIR"
  DEB=${debs[0]}
  echo "package-test: built $DEB"
  dpkg-deb --info "$DEB"
  dpkg-deb --contents "$DEB"
  [[ -z "$(dpkg-deb --field "$DEB" Depends)" ]] || fail "the static build should depend on nothing"
}

# Debian's own checks of a binary package: any error or warning fails. The one deliberate exception,
# the static link, is overridden inside the package with its reason (lintian --show-overrides shows
# it; that option also counts the overridden error towards the exit status, so it is not used here).
check_with_lintian() {
  lintian --display-info --fail-on error,warning "$DEB" ||
    fail "lintian reports errors or warnings on $DEB"
  echo "package-test: lintian reports no error and no warning"
}

# The install rule alone, into a scratch prefix: the program in bin/, the manual page in
# share/man/man1/.
check_install_rule() {
  local prefix
  prefix=$(mktemp -d)
  cmake --install "$BUILD_DIR" --prefix "$prefix" >/dev/null
  [[ -x $prefix/bin/quimbrel-install ]] || fail "cmake --install put no program into bin/"
  [[ -f $prefix/share/man/man1/quimbrel-install.1.gz ]] || fail "cmake --install put no manual page into share/man/man1/"
  rm -rf "$prefix"
}

remove_package_if_installed() {
  if dpkg-query -W -f='${db:Status-Status}' "$PACKAGE" 2>/dev/null | grep -qx installed; then
    apt-get remove -y -qq "$PACKAGE" </dev/null
  fi
}

check_installed_files() {
  [[ -x $INSTALLED_PROGRAM ]] || fail "$INSTALLED_PROGRAM is missing"
  [[ "$(command -v quimbrel-install)" == "$INSTALLED_PROGRAM" ]] || fail "quimbrel-install is not the installed one"
  [[ -f $INSTALLED_MAN_PAGE ]] || fail "$INSTALLED_MAN_PAGE is missing"
  gzip -t "$INSTALLED_MAN_PAGE" || fail "the manual page is not a sound gzip file"
  gzip -dc "$INSTALLED_MAN_PAGE" | grep -q '^\.SH EXIT STATUS' || fail "the manual page has no EXIT STATUS section"
  local doc
  for doc in "${INSTALLED_DOCS[@]}"; do
    [[ -f $doc ]] || fail "$doc is missing"
  done
  gzip -dc "${INSTALLED_DOCS[1]}" | head -n 1 | grep -q '^quimbrel-install (' ||
    fail "the changelog does not begin with an entry of quimbrel-install"
  if command -v man >/dev/null; then
    [[ "$(man -w quimbrel-install)" == "$INSTALLED_MAN_PAGE" ]] || fail "man does not find the manual page"
  fi
  local kind
  kind=$(file --brief "$INSTALLED_PROGRAM")
  echo "package-test: $INSTALLED_PROGRAM: $kind, $(stat -c %s "$INSTALLED_PROGRAM") bytes"
  [[ $kind == *"statically linked"* ]] || fail "the installed program is not statically linked"
  [[ $kind == *", stripped"* ]] || fail "the installed program is not stripped"
  if ldd "$INSTALLED_PROGRAM" >/dev/null 2>&1; then
    fail "ldd lists shared libraries for the installed program"
  fi
}

# Starts the program on a fresh pseudo-terminal that is its controlling terminal, waits for the
# menu, sends one key and reports the exit status, the output and whether the terminal's modes came
# back as they were. Arguments: program, key bytes (Python escapes), expected status, and a text
# that must follow the menu in the output (empty for none).
run_in_terminal() {
  /usr/bin/python3 - "$@" <<'PYTHON'
import codecs, fcntl, os, select, subprocess, sys, termios, time

program, key = sys.argv[1], codecs.decode(sys.argv[2], "unicode_escape")
expected_status, expected_after_menu = int(sys.argv[3]), sys.argv[4].encode()
menu = [b"The Quimbrel Manipulation Menu", b"=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=",
        b"(C) Configure", b"(I) Install", b"(U) Uninstall", b"(Q) Quit"]

master, slave = os.openpty()
fcntl.ioctl(slave, termios.TIOCSWINSZ, bytes([25, 0, 80, 0, 0, 0, 0, 0]))
modes_before = termios.tcgetattr(slave)

def become_session_leader():
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)

child = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=slave, close_fds=True,
                         preexec_fn=become_session_leader, env={"TERM": "xterm", "PATH": "/usr/bin:/bin"})
output = b""

def read_until(done, seconds):
    global output
    deadline = time.monotonic() + seconds
    while not done() and time.monotonic() < deadline:
        ready, _, _ = select.select([master], [], [], 0.05)
        if ready:
            output += os.read(master, 65536)
    return done()

def fail(message):
    child.kill()
    sys.exit(f"package-test: FAIL: {message}; the program wrote {output!r}")

if not read_until(lambda: all(line in output for line in menu), 10):
    fail("the menu did not appear")
os.write(master, key.encode("latin-1"))
if not read_until(lambda: child.poll() is not None, 10):
    fail("the program did not end after the key")
read_until(lambda: False, 0.2)
if child.returncode != expected_status:
    fail(f"exit status {child.returncode}, expected {expected_status}")
if expected_after_menu not in output[output.rindex(menu[-1]):]:
    fail(f"{expected_after_menu!r} does not follow the menu")
if termios.tcgetattr(slave) != modes_before:
    fail("the terminal's modes were not put back")
print(f"package-test: menu shown, key {sys.argv[2]} ended it with status {child.returncode}, terminal modes restored")
PYTHON
}

check_removed() {
  [[ ! -e $INSTALLED_PROGRAM ]] || fail "$INSTALLED_PROGRAM is still there after removal"
  [[ ! -e $INSTALLED_MAN_PAGE ]] || fail "$INSTALLED_MAN_PAGE is still there after removal"
  local doc
  for doc in "${INSTALLED_DOCS[@]}"; do
    [[ ! -e $doc ]] || fail "$doc is still there after removal"
  done
  if dpkg-query -W -f='${db:Status-Status}' "$PACKAGE" 2>/dev/null | grep -qx installed; then
    fail "dpkg still lists $PACKAGE as installed"
  fi
}

[[ $(id -u) -eq 0 ]] || fail "run as root: the test installs and removes a package"
install_build_tools
build_package
check_with_lintian
check_install_rule
remove_package_if_installed
apt-get install -y -qq "./$DEB" </dev/null
trap 'apt-get remove -y -qq "$PACKAGE" </dev/null >/dev/null 2>&1 || true' EXIT
check_installed_files
run_in_terminal "$INSTALLED_PROGRAM" 'q' 0 ''
run_in_terminal "$INSTALLED_PROGRAM" '\x1c' 255 '^C'
trap - EXIT
apt-get remove -y -qq "$PACKAGE" </dev/null
check_removed
echo "package-test: all checks passed"
