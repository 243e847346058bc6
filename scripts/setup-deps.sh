#!/bin/sh
# Installs the Debian packages that are missing: what building the program needs, and with
# "test" also what the tests and benchmarks need (hledger reads the journal back in a test,
# GNU screen runs the program under it);
# "fuzz": that and clang with libFuzzer.
set -e
PKGS="cmake g++ ninja-build"
TEST_PKGS="pkg-config libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev tmux screen hledger"
case "${1:-}" in
  test) PKGS="$PKGS $TEST_PKGS" ;;
  fuzz) PKGS="$PKGS $TEST_PKGS clang libclang-rt-14-dev" ;;
esac
# SETUP_DEPS_LIST=1: only name the packages.
if [ -n "${SETUP_DEPS_LIST:-}" ]; then echo $PKGS; exit 0; fi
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
