#!/bin/sh
# scripts/test, started in an emptied environment (no LANG, no LC_*), builds and runs the
# tests in a UTF-8 locale and treats a build without tests as a failure; cmake, ctest and
# dpkg are stand-ins that note what they were given.
#   test_command_test.sh SOURCE_DIR
set -u
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/repo/scripts" "$work/bin"
cp "$src/scripts/test" "$src/scripts/setup-deps.sh" "$work/repo/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$work/bin/dpkg"  # every package is there
for tool in cmake ctest; do
  cat >"$work/bin/$tool" <<FAKE
#!/bin/sh
echo "$tool charmap=\$(locale charmap) args=\$*" >>"$work/seen"
FAKE
done
chmod +x "$work/bin/"*
if ! env -i PATH="$work/bin:$PATH" HOME="$work" sh "$work/repo/scripts/test" >"$work/out" 2>&1; then
  echo "FAIL: the test command failed:"
  cat "$work/out"
  exit 1
fi
failures=0
if grep -v "charmap=UTF-8 " "$work/seen"; then
  echo "FAIL: the lines above ran outside a UTF-8 locale"
  failures=$((failures + 1))
fi
if ! grep "^ctest " "$work/seen" | grep -q -e "--no-tests=error"; then
  echo "FAIL: ctest does not fail on a build without tests:"
  cat "$work/seen"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "cmake and ctest ran in a UTF-8 locale, ctest wants tests"
exit "$failures"
