#!/bin/bash
# Kills the real program (SIGKILL) at random moments while "Neues Depot" builds a depot and
# while "Stammdaten speichern" rewrites stamm.dat, in an 80 x 25 tmux pane, and checks after
# every kill: the old state or the whole new one, never a half; after the next save in the
# same folder no temporary file is left. Not part of CI (it takes some minutes).
#   bench/kill_depot_create.sh            200 kills of each kind
#   RUNS=20 bench/kill_depot_create.sh    fewer
# The kill comes 0 to CREATE_MS (150) or SAVE_MS (10) milliseconds after the last key.
set -u
cd "$(dirname "$0")/.."
BIN=$(realpath "${VERMALA_BIN:-build/vermala}")
RUNS=${RUNS:-200}
[ -x "$BIN" ] || { echo "no program at $BIN (build it first)"; exit 2; }
command -v tmux >/dev/null || { echo "tmux is not installed"; exit 2; }

work=$(mktemp -d /tmp/vermala-kill.XXXXXX)
sock="vermala-kill-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
    tm kill-server 2>/dev/null
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$sock"
    rm -rf "$work"
}
trap cleanup EXIT

STAMM_OLD=$'3,"1234","Muster","Hans","Weg 1","35037 Marburg","Sparkasse","4711",5.5,1,.5,0,2,"C:\\AAADEPOT\\D1234XXX\\"\r\n'
STAMM_NEW=${STAMM_OLD/\"Muster\"/\"Neu\"}
STAMM_777=$'0,"777","Neu","","","","","",0,0,0,0,0,"C:\\AAADEPOT\\D777XXXX\\"\r\n'
SETTINGS=$'"C:\\AAADEPOT\\D1234XXX\\",0,1,"AAADEPOT","C:\\",7,1,0,0,0,""\r\n'

fail=0
failures() { echo "FAULT ($1): $2"; fail=$((fail + 1)); }

wait_for() {  # text on the screen within 5 s
    for _ in $(seq 250); do
        tm capture-pane -p -t k 2>/dev/null | grep -qF -- "$1" && return 0
        sleep 0.02
    done
    echo "timeout waiting for: $1"; tm capture-pane -p -t k 2>/dev/null; return 1
}
keys() { for k in "$@"; do tm send-keys -t k "$k"; sleep 0.05; done; }
type_text() { tm send-keys -t k -l "$1"; sleep 0.05; }

start() {
    tm kill-session -t k 2>/dev/null
    tm new-session -d -s k -x 80 -y 25 -c "$work" "exec '$BIN'"
    wait_for "Vermala - InfoFenster"
}
# SIGKILL, then wait until the process is really gone: one inside fsync ends only after it,
# and while it lives its temporary files are rightly kept.
kill_now() {
    local pid; pid=$(tm display-message -p -t k '#{pane_pid}' 2>/dev/null)
    [ -n "$pid" ] || return 0
    kill -9 "$pid" 2>/dev/null
    for _ in $(seq 1000); do kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
    kill -0 "$pid" 2>/dev/null && failures kill "process $pid still alive after 10 s"
    tm kill-session -t k 2>/dev/null
}
random_delay() { sleep "$(awk -v r="$RANDOM" -v ms="$1" 'BEGIN { printf "%.4f", (r % (ms * 10)) / 10000 }')"; }
temps_in() { find "$1" -maxdepth 1 -name '.*.tmp' -o -maxdepth 1 -name '.*.old' | grep -c . ; }

fresh_depot_1234() {
    rm -rf "$work/AAADEPOT"
    mkdir -p "$work/AAADEPOT/D1234XXX"
    printf '%s' "$STAMM_OLD" > "$work/AAADEPOT/D1234XXX/stamm.dat"
    : > "$work/AAADEPOT/D1234XXX/aktienli.dat"
    printf '%s' "$SETTINGS" > "$work/startfil.dat"
    cp data/VERMALA.HLP "$work/"
}

new_depot_keys() {  # number; ends with the master data accepted
    keys F10; wait_for "Neues Depot" || return 1
    keys n; wait_for "neue Depotnr. ein:" || return 1
    type_text "$1"; keys Enter; wait_for "Depot-Stammdaten" || return 1
    type_text "Neu"; tm send-keys -t k M-e
}

# The depot 777 folder: absent, or whole with the four files.
check_777() {
    local d="$work/AAADEPOT/D777XXXX"
    [ -e "$d" ] || { echo none; return; }
    local names; names=$(ls -A "$d" | tr '\n' ' ')
    if [ "$names" != "aktienli.dat aktienso.dat ertrag.dat stamm.dat " ]; then
        failures create "D777XXXX holds: $names"; echo half; return
    fi
    [ "$(cat "$d/stamm.dat")" == "${STAMM_777%$'\r\n'}"$'\r' ] || failures create "stamm.dat of 777: $(cat -A "$d/stamm.dat")"
    for f in aktienli.dat aktienso.dat ertrag.dat; do [ -s "$d/$f" ] && failures create "$f not empty"; done
    echo whole
}

declare -A seen
created_none=0 created_whole=0 create_temps=0
for run in $(seq "$RUNS"); do
    fresh_depot_1234
    start || { failures create "start"; continue; }
    new_depot_keys 777 || { failures create "keys"; kill_now; continue; }
    random_delay "${CREATE_MS:-150}"
    kill_now
    [ "$(temps_in "$work/AAADEPOT")" -gt 0 ] && create_temps=$((create_temps + 1))
    state=$(check_777)
    case "$state" in none) created_none=$((created_none + 1)) ;; whole) created_whole=$((created_whole + 1)) ;; esac
    [ "$(cat "$work/AAADEPOT/D1234XXX/stamm.dat")" == "${STAMM_OLD%$'\n'}" ] || failures create "1234 changed"
    # The next new depot in the same folder: made whole, and nothing stale left beside it.
    start || { failures create "restart"; continue; }
    number=777; [ "$state" = whole ] && number=778
    new_depot_keys $number && wait_for "Depot-Nr.:$number" || failures create "next depot $number not made"
    kill_now
    [ "$(temps_in "$work/AAADEPOT")" -eq 0 ] || failures create "stale temporaries: $(ls -A "$work/AAADEPOT" | tr '\n' ' ')"
    printf '.'
done
echo
echo "Neues Depot, $RUNS kills: $created_none left no folder, $created_whole the whole depot," \
     "$create_temps interrupted mid-way (a temporary folder left, gone after the next creation)"

saved_old=0 saved_new=0 save_temps=0
for run in $(seq "$RUNS"); do
    fresh_depot_1234
    start || { failures save "start"; continue; }
    keys F10; wait_for "Stammdaten bearbeiten" || { kill_now; continue; }
    keys b; wait_for "Depot-Stammdaten" || { kill_now; continue; }
    keys C-y; type_text "Neu"; keys M-e
    wait_for "Name :Hans Neu" || { failures save "edit"; kill_now; continue; }
    keys F10; wait_for "Stammdaten speichern" || { kill_now; continue; }
    tm send-keys -t k s
    random_delay "${SAVE_MS:-10}"
    kill_now
    d="$work/AAADEPOT/D1234XXX"
    [ "$(temps_in "$d")" -gt 0 ] && save_temps=$((save_temps + 1))
    content=$(cat "$d/stamm.dat"; echo x)
    if [ "$content" == "${STAMM_OLD}x" ]; then saved_old=$((saved_old + 1))
    elif [ "$content" == "${STAMM_NEW}x" ]; then saved_new=$((saved_new + 1))
    else failures save "stamm.dat: $(cat -A "$d/stamm.dat")"; fi
    # The next save in the folder removes what the killed one left.
    start || { failures save "restart"; continue; }
    touch "$work/marker"; sleep 0.01
    keys F10; wait_for "Stammdaten speichern" && keys s
    for _ in $(seq 150); do [ "$d/stamm.dat" -nt "$work/marker" ] && break; sleep 0.02; done
    [ "$d/stamm.dat" -nt "$work/marker" ] || failures save "the next save did not happen"
    kill_now
    [ "$(temps_in "$d")" -eq 0 ] || failures save "stale temporaries: $(ls -A "$d" | tr '\n' ' ')"
    printf '.'
done
echo
echo "Stammdaten speichern, $RUNS kills: $saved_old kept the old stamm.dat, $saved_new the new one," \
     "$save_temps interrupted mid-way (a temporary file left, gone after the next save)"
echo "faults: $fail"
[ "$fail" -eq 0 ]
