#!/bin/sh
# Kills the program with SIGKILL during bookings N times (default 200) and checks the depot
# after each kill: bench/kill_bookings.sh [N] [more options of kill_bookings.py].
# Needs build/vermala and build/tools/depot_check (cmake --build build), tmux and python3.
set -e
cd "$(dirname "$0")/.."
kills=${1:-200}
[ $# -gt 0 ] && shift
exec python3 bench/kill_bookings.py --kills "$kills" "$@"
