#!/bin/sh
# How fast the real program takes queued input: pastes N characters at once (one tmux
# send-keys) into the depot-number field of "Depotaufruf" and measures until the field shows
# the last of them. A paste of 10 characters, measured the same way, is taken off, so the
# figure is the program's own time for the other N - 10. Goal: 1,000 characters within 0.2 s.
#
#   bench/paste_speed.sh [build-dir] [characters]
set -eu

build=${1:-build}
count=${2:-1000}
limit_ms=200

command -v tmux >/dev/null 2>&1 || { echo "paste_speed: tmux is not installed" >&2; exit 2; }
build=$(cd "$build" && pwd)
[ -x "$build/vermala" ] || { echo "paste_speed: $build/vermala is not built" >&2; exit 2; }
source_dir=$(cd "$(dirname "$0")/.." && pwd)

scratch=$(mktemp -d /tmp/vermala-paste-XXXXXX)
socket="vermala-paste-$$"
cleanup() {
    tmux -L "$socket" kill-server 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT INT TERM
cp "$source_dir"/data/* "$scratch"/ 2>/dev/null || true
mkdir -p "$scratch/AAADEPOT"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
shows() { tmux -L "$socket" capture-pane -p -t 0 | grep -q -- "$1"; }
wait_for() {
    deadline=$(( $(now_ms) + 60000 ))
    while ! shows "$1"; do
        [ "$(now_ms)" -lt "$deadline" ] || { echo "paste_speed: '$1' did not appear" >&2; exit 1; }
        sleep 0.002
    done
}

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 -c "$scratch" "exec '$build/vermala'"
wait_for "InfoFenster"
tmux -L "$socket" send-keys -t 0 M-d
wait_for "aufrufen"
tmux -L "$socket" send-keys -t 0 a
wait_for "Depot-Nummer"
tmux -L "$socket" send-keys -t 0 M-d
sleep 0.3

# paste N LAST: N - 1 x's and LAST at once; ms until the field ends in LAST (the field holds
# seven characters, the last typed one overwrites its end).
paste() {
    text=$(awk -v n="$1" -v last="$2" 'BEGIN { s = ""; for (i = 1; i < n; ++i) s = s "x"; printf "%s%s", s, last }')
    start=$(now_ms)
    tmux -L "$socket" send-keys -t 0 -l "$text"
    wait_for "xxxxxx$2"
    echo $(( $(now_ms) - start ))
}

base=$(paste 10 A)
full=$(paste "$count" B)
own=$(( full - base ))
[ "$own" -ge 0 ] || own=0
echo "program:    vermala, $count characters pasted into an entry field at 80 x 25 in tmux"
echo "10 chars:   $base ms (tmux and the screen read-back)"
echo "$count chars: $full ms"
echo "program:    $own ms for $(( count - 10 )) characters"
if [ "$own" -le "$limit_ms" ]; then echo "result:     PASS (limit $limit_ms ms)"; else echo "result:     FAIL (limit $limit_ms ms)"; exit 1; fi
