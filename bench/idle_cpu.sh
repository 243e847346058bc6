#!/bin/sh
# Idle CPU and wake-ups of the real terminal backend: runs the program in tmux at 80 x 25 in
# a scratch working directory, leaves it waiting for input for a while and reads its CPU
# time from /proc/PID/stat (utime + stime) and /proc/PID/schedstat (nanoseconds on the CPU),
# and its wake-ups from the voluntary context switches in /proc/PID/status (each sleep that
# ends is one; the involuntary ones, where another process took the CPU, are shown apart). Two phases: the main window as the program starts, then with the clock shown on the
# bottom row (F12, Alt alone, makes the menu bar active and starts the clock).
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
limit_percent=0.05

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
# The delivered files (settings, help) as the run script gives them, so the main window shows.
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cp "$source_dir"/data/* "$scratch"/ 2>/dev/null || true
# The delivered settings open the demo depot at the start: it lives under C:\AAADEPOT\.
if [ -d "$source_dir/data/demo" ]; then
    mkdir -p "$scratch/AAADEPOT"
    cp -r "$source_dir"/data/demo/* "$scratch/AAADEPOT/"
fi
socket="vermala-idle-$$"
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT INT TERM

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$scratch" "$run"
pid=$(tmux -L "$socket" display -p -t 0 '#{pane_pid}')
sleep "$settle"
if [ -x "$build/vermala" ] && ! tmux -L "$socket" capture-pane -p -t 0 | grep -q 'InfoFenster'; then
    echo "idle_cpu: the main window did not appear" >&2
    exit 1
fi
[ -r "/proc/$pid/stat" ] || { echo "idle_cpu: the program ended early" >&2; exit 1; }

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
nanos() { if [ -r "/proc/$pid/schedstat" ]; then awk '{ print $1 }' "/proc/$pid/schedstat"; else echo 0; fi; }
switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$pid/status"; }
preempted() { awk '/^nonvoluntary_ctxt_switches/ { print $2 }' "/proc/$pid/status"; }
hz=$(getconf CLK_TCK)
failed=0

# measure NAME MAX_WAKEUPS_PER_SECOND
measure() {
    t0=$(ticks); n0=$(nanos); w0=$(switches); p0=$(preempted); s0=$(date +%s%N)
    sleep "$seconds"
    t1=$(ticks); n1=$(nanos); w1=$(switches); p1=$(preempted); s1=$(date +%s%N)
    awk -v t0="$t0" -v t1="$t1" -v n0="$n0" -v n1="$n1" -v w0="$w0" -v w1="$w1" -v s0="$s0" -v s1="$s1" \
        -v p0="$p0" -v p1="$p1" \
        -v hz="$hz" -v what="$what" -v phase="$1" -v maxwake="$2" -v limit="$limit_percent" 'BEGIN {
        wall = (s1 - s0) / 1e9
        stat = (t1 - t0) / hz / wall * 100
        sched = (n1 - n0) / 1e9 / wall * 100
        wake = (w1 - w0) / wall
        printf "program:         %s\n", what
        printf "phase:           %s\n", phase
        printf "wall time:       %.1f s at 80 x 25 in tmux\n", wall
        printf "wake-ups:        %.2f a second (%d in %.1f s; goal at most %s)\n", wake, w1 - w0, wall, maxwake
        printf "preempted:       %d times\n", p1 - p0
        printf "CPU (stat):      %.3f %% of one core (%d ticks at %d Hz)\n", stat, t1 - t0, hz
        printf "CPU (schedstat): %.4f %% of one core (%.2f ms on the CPU)\n", sched, (n1 - n0) / 1e6
        best = (n1 > 0) ? sched : stat
        ok = best <= limit && wake <= maxwake + 0.05
        printf "result:          %s (CPU limit %.2f %%)\n\n", ok ? "PASS" : "FAIL", limit
        exit ok ? 0 : 1
    }' || failed=1
}

measure "main window" 0
# F12 stands for Alt alone: the bar becomes active and the clock is shown on row 25.
tmux -L "$socket" send-keys -t 0 F12
sleep "$settle"
if ! tmux -L "$socket" capture-pane -p -t 0 | grep -q ' Uhr'; then
    echo "idle_cpu: the clock did not appear after F12" >&2
    failed=1
fi
measure "menu bar with the clock" 1
exit "$failed"
