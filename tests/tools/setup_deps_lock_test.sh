#!/bin/sh
# scripts/setup-deps.sh waits while another installation holds the package manager's lock,
# and gives up on any other failure at once; apt-get, dpkg and sudo are stand-ins here.
#   setup_deps_lock_test.sh SOURCE_DIR
set -u
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# Nothing is installed; apt-get fails as a held lock makes it fail, $LOCKED times, then works.
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
cat >"$work/bin/apt-get" <<'FAKE'
#!/bin/sh
n=$(cat "$COUNT" 2>/dev/null || echo 0)
echo $((n + 1)) >"$COUNT"
if [ "$n" -lt "$LOCKED" ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4711 (apt-get)" >&2
  exit 100
fi
[ -n "${BROKEN:-}" ] && { echo "E: Unable to locate package nonsense" >&2; exit 100; }
echo "apt-get $*"
FAKE
chmod +x "$work/bin/"*
failures=0
run() {  # run LOCKED_TRIES BROKEN
  rm -f "$work/count"
  # The set-up looks again every 10 ms for up to 50 ms: five tries after the first.
  PATH="$work/bin:$PATH" COUNT="$work/count" LOCKED=$1 BROKEN=$2 SETUP_DEPS_LOCK_STEP=0.01 SETUP_DEPS_LOCK_WAIT=0.05 \
    sh "$src/scripts/setup-deps.sh" >"$work/out" 2>&1
}
fail() { echo "FAIL: $1"; cat "$work/out"; failures=$((failures + 1)); }

run 2 "" || fail "a lock held for two tries is waited for"
grep -q "waiting for it" "$work/out" || fail "the wait is announced"
grep -q "apt-get install" "$work/out" || fail "the installation follows the wait"

run 10 "" && fail "a lock held longer than the wait ends the set-up"
grep -q "Could not get lock" "$work/out" || fail "apt-get's own message is shown"
[ "$(cat "$work/count")" = 6 ] || fail "the wait is given up after its last try (first try and five more)"

run 0 1 && fail "another failure ends the set-up"
grep -q "waiting" "$work/out" && fail "another failure is not waited for"
[ "$(cat "$work/count")" = 1 ] || fail "another failure is not tried again"

[ "$failures" -eq 0 ] && echo "all set-up lock cases pass"
exit "$failures"
