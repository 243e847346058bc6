#!/bin/sh
# Installs the Debian packages the build and the tests need (hledger reads the journal back
# in a test), only when one is missing.
set -e
PKGS="cmake g++ ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev tmux hledger"
# "fuzz": also clang with libFuzzer and the sanitizers.
[ "${1:-}" = fuzz ] && PKGS="$PKGS clang libclang-rt-14-dev"
MISSING=""
for p in $PKGS; do
  dpkg -s "$p" >/dev/null 2>&1 || MISSING="$MISSING $p"
done
if [ -n "$MISSING" ]; then
  echo "Installing:$MISSING"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends $MISSING
fi
