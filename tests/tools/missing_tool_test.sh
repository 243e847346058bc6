#!/bin/sh
# A build configured where python3 is not found still lists the help file check and both kill
# runs, and each fails with a line naming python3 instead of being left out without a word.
#   missing_tool_test.sh SOURCE_DIR GENERATOR
set -u
src=$1
generator=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# An empty cached path counts as searched: find_program does not look again.
if ! cmake -S "$src" -B "$work/build" -G "$generator" -DPYTHON3= >"$work/configure.log" 2>&1; then
  cat "$work/configure.log"
  exit 1
fi
failures=0
for name in HelpFileIsBuilt KillDuringBookings KillDuringEuroConversion; do
  if ! ctest --test-dir "$work/build" -N -R "^$name\$" | grep -q "$name"; then
    echo "FAIL: $name is not registered without python3"
    failures=$((failures + 1))
    continue
  fi
  if ctest --test-dir "$work/build" -R "^$name\$" --output-on-failure >"$work/run.log" 2>&1; then
    echo "FAIL: $name passed without python3"
    failures=$((failures + 1))
  elif ! grep -q "python3 is not installed" "$work/run.log"; then
    echo "FAIL: $name failed without naming python3:"
    cat "$work/run.log"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "every python3 test is there and fails naming python3"
exit "$failures"
