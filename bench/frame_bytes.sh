#!/bin/sh
# Bytes per action on the real terminal: the program runs on the demo depot in tmux at
# 80 x 25, tmux's pipe-pane keeps every byte it writes, and libvterm replays them; for each
# step (start, menu open and steps, dialog open, help open and page, viewer open and page)
# the bytes sent are set against the smallest diff between the screens before and after it
# (what the renderer sends for exactly the changed cells), in 16 colours and in 24-bit.
# A ratio near 1.00 and no screen clear after the start mean one frame per action.
#
#   bench/frame_bytes.sh [build-dir] [program]
#
# `program` measures another build of vermala (for instance an older one) with the same
# steps; by default the build's own.
set -eu

build=${1:-build}
command -v tmux >/dev/null 2>&1 || { echo "frame_bytes: tmux is not installed" >&2; exit 2; }
tests="$build/tests/vermala_terminal_tests"
[ -x "$tests" ] || { echo "frame_bytes: $tests is not built" >&2; exit 2; }
if [ $# -ge 2 ]; then
    VERMALA_FRAMES_PROGRAM=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
    export VERMALA_FRAMES_PROGRAM
fi
"$tests" --gtest_also_run_disabled_tests --gtest_filter=ProgramFramesInTmux.DISABLED_BytesPerAction |
    grep '^|'
