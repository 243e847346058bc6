#!/bin/sh
# Idle CPU of the real terminal backend: runs the program in tmux at 80 x 25 in a scratch
# working directory, leaves it waiting for input for a while and reads its CPU time from
# /proc/PID/stat (utime + stime) and /proc/PID/schedstat (nanoseconds on the CPU).
#
#   bench/idle_cpu.sh [build-dir] [seconds]
#
# Runs build/vermala (it waits in the main menu loop). Where that binary is not built,
# the terminal test binary's driver stands in: a loop of ReadKeyNoWait,
# KeyboardShiftFlags and MouseDriverRead, the calls the event loop makes while it waits.
set -eu

build=${1:-build}
seconds=${2:-20}
settle=2
limit_percent=0.5

command -v tmux >/dev/null 2>&1 || { echo "idle_cpu: tmux is not installed" >&2; exit 2; }

build=$(cd "$build" && pwd)
if [ -x "$build/vermala" ]; then
    what="vermala (waits in the main menu loop)"
    run="exec '$build/vermala'"
elif [ -x "$build/tests/vermala_terminal_tests" ]; then
    what="terminal test driver (ReadKeyNoWait loop; vermala is not built)"
    run="exec env VERMALA_TMUX_DRIVER=1 '$build/tests/vermala_terminal_tests' --gtest_also_run_disabled_tests --gtest_filter=TerminalBackendInTmux.DISABLED_Driver"
else
    echo "idle_cpu: neither $build/vermala nor the terminal test binary is built" >&2
    exit 2
fi

scratch=$(mktemp -d /tmp/vermala-idle-XXXXXX)
socket="vermala-idle-$$"
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT INT TERM

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$scratch" "$run"
pid=$(tmux -L "$socket" display -p -t 0 '#{pane_pid}')
sleep "$settle"
[ -r "/proc/$pid/stat" ] || { echo "idle_cpu: the program ended early" >&2; exit 1; }

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
nanos() { if [ -r "/proc/$pid/schedstat" ]; then awk '{ print $1 }' "/proc/$pid/schedstat"; else echo 0; fi; }

t0=$(ticks); n0=$(nanos); s0=$(date +%s%N)
sleep "$seconds"
t1=$(ticks); n1=$(nanos); s1=$(date +%s%N)
hz=$(getconf CLK_TCK)

awk -v t0="$t0" -v t1="$t1" -v n0="$n0" -v n1="$n1" -v s0="$s0" -v s1="$s1" -v hz="$hz" \
    -v what="$what" -v limit="$limit_percent" 'BEGIN {
    wall = (s1 - s0) / 1e9
    stat = (t1 - t0) / hz / wall * 100
    sched = (n1 - n0) / 1e9 / wall * 100
    printf "program:        %s\n", what
    printf "wall time:      %.1f s at 80 x 25 in tmux\n", wall
    printf "CPU (stat):     %.3f %% of one core (%d ticks at %d Hz)\n", stat, t1 - t0, hz
    printf "CPU (schedstat): %.3f %% of one core (%.1f ms on the CPU)\n", sched, (n1 - n0) / 1e6
    best = (n1 > 0) ? sched : stat
    if (best <= limit) { printf "result:         PASS (limit %.1f %%)\n", limit; exit 0 }
    printf "result:         FAIL (limit %.1f %%)\n", limit; exit 1
}'
