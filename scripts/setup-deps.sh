#!/bin/sh
# Installs the Debian packages that are missing: what building the program needs, and with
# "test" also what the tests and benchmarks need (hledger and ledger read the journal back in
# tests, GNU screen runs the program under it, python3 builds the help file and runs the kill
# runs, Chromium draws the development chart); "fuzz": that and clang with libFuzzer.
set -e
PKGS="cmake g++ ninja-build"
TEST_PKGS="pkg-config libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev tmux screen hledger ledger python3 chromium"
case "${1:-}" in
  test) PKGS="$PKGS $TEST_PKGS" ;;
  fuzz) PKGS="$PKGS $TEST_PKGS clang libclang-rt-14-dev" ;;
esac
# SETUP_DEPS_LIST=1: only name the packages.
if [ -n "${SETUP_DEPS_LIST:-}" ]; then echo $PKGS; exit 0; fi
# How long to wait for another package installation, and how often to look again (seconds,
# fractions allowed).
LOCK_WAIT=${SETUP_DEPS_LOCK_WAIT:-300}
LOCK_STEP=${SETUP_DEPS_LOCK_STEP:-5}
# The looks again that fit into the wait.
LOCK_TRIES=$(awk -v w="$LOCK_WAIT" -v s="$LOCK_STEP" 'BEGIN { n = int(w / s); if (n * s < w) n++; print n }')

# apt-get with its arguments; while another installation (apt, unattended-upgrades, a
# second set-up) holds the package manager's lock, it waits and tries again.
apt_get() {
  tries=0
  errors=$(mktemp)
  while :; do
    if LC_ALL=C DEBIAN_FRONTEND=noninteractive $SUDO apt-get "$@" 2>"$errors"; then
      cat "$errors" >&2
      rm -f "$errors"
      return 0
    fi
    if ! grep -q -e 'Could not get lock' -e 'Unable to acquire' -e 'Unable to lock' "$errors" ||
       [ "$tries" -ge "$LOCK_TRIES" ]; then
      cat "$errors" >&2
      rm -f "$errors"
      return 1
    fi
    [ "$tries" -eq 0 ] && echo "Another package installation holds the package manager's lock; waiting for it (up to $LOCK_WAIT s) ..."
    sleep "$LOCK_STEP"
    tries=$((tries + 1))
  done
}

MISSING=""
for p in $PKGS; do
  dpkg -s "$p" >/dev/null 2>&1 || MISSING="$MISSING $p"
done
if [ -n "$MISSING" ]; then
  echo "Installing:$MISSING"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  apt_get update -q
  apt_get install -y -q --no-install-recommends $MISSING
fi
