#!/bin/sh
# Builds the depot reader fuzzer with clang and runs it for SECONDS (default 600).
#   fuzz/run.sh 600        build folder: build-fuzz/, corpus: build-fuzz/corpus/
set -eu
seconds=${1:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VERMALA_FUZZ_BUILD:-$root/build-fuzz}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVERMALA_FUZZ=ON -DBUILD_TESTING=OFF -DVERMALA_BENCH=OFF >/dev/null
cmake --build "$build" --target depot_reader_fuzz

mkdir -p "$build/corpus" "$build/findings"
cp -n "$root"/fuzz/corpus/* "$build/corpus/" 2>/dev/null || true
# The fuzzer's drive C: lives in memory where the machine has /dev/shm.
shm=/dev/shm
[ -d "$shm" ] && [ -w "$shm" ] || shm=${TMPDIR:-/tmp}
VERMALA_FUZZ_TMP=$(mktemp -d "$shm/vermala-fuzz.XXXXXX")
export VERMALA_FUZZ_TMP
trap 'rm -rf "$VERMALA_FUZZ_TMP"' EXIT INT TERM
cd "$build/findings"
"$build/fuzz/depot_reader_fuzz" "$build/corpus" \
    -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1
