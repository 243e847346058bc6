#!/bin/sh
# The README's command-line examples run exactly as written, from the top folder of a copy
# of the repository whose run/ folder ./scripts/run has seeded.
#   readme_examples_test.sh SOURCE_DIR BUILD_DIR
set -u
src=$1
build=$2
command -v hledger >/dev/null 2>&1 || { echo "SKIPPED LOUDLY: hledger is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build" "$work/build"
# What ./scripts/run makes of a new working folder.
mkdir -p "$work/run/AAADEPOT"
cp "$src/data/startfil.dat" "$src/data/VERMALA.HLP" "$work/run/"
cp -R "$src/data/demo/D1XXXXXX" "$work/run/AAADEPOT/"
# The example lines of the section: indented, and a command rather than the synopsis.
sed -n '/^## Lists and journal on the command line/,/^## /p' "$src/README.md" |
  sed -n 's/^    \(cd .*\|\.\.\/build\/vermala .*\)$/\1/p' >"$work/examples.sh"
count=$(grep -c vermala "$work/examples.sh")
if [ "$count" -lt 3 ]; then
  echo "FAIL: the README holds only $count examples"
  exit 1
fi
cat "$work/examples.sh"
failures=0
: >"$work/done.sh"
while IFS= read -r line; do
  echo "$line" >>"$work/done.sh"
  case "$line" in cd*) continue ;; esac
  # Each example after the ones before it (the cd among them), in a shell of its own.
  out=$(cd "$work" && sh -e -c "$(cat "$work/done.sh")" 2>&1)
  status=$?
  if [ "$status" -ne 0 ] || { [ -z "$out" ] && ! echo "$line" | grep -q '>'; }; then
    echo "FAIL ($status): $line"
    echo "$out" | head -20
    failures=$((failures + 1))
  fi
  # Only the cd carries over; the output lines are not run twice.
  grep '^cd ' "$work/done.sh" >"$work/cd.sh"
  mv "$work/cd.sh" "$work/done.sh"
done <"$work/examples.sh"
[ -s "$work/run/bestand.csv" ] || { echo "FAIL: bestand.csv is empty"; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] && echo "all $count README examples run"
exit "$failures"
