#!/bin/sh
# The calculations that value a depot with its price history, at scale:
#
#   bench/scale_prices.sh [N M]      (default 10000 100: a million bookings)
#
# The depot of bench/scale_lists.sh (N securities x M bookings by build/tools/scale_depot, with
# ten years of daily prices for its first 100 securities: 250,000 lines of "kurse.dat" besides
# the trades' own), written once and reused. Measures `vermala --list depotwert`, `rendite`,
# `entwicklung` and `steuer` (the valuation, Depotrendite, Depotentwicklung and
# Steuerübersicht), each in RUNS pairs with a `cat` of exactly the depot files it reads (as
# `strace -e openat` shows them: "AK" and "kurse.dat" for the valuation, "UM" besides for the
# Depotrendite and Depotentwicklung, "UM" and "ertrag.dat" for the Steuerübersicht, and the
# master data and lists each opens). Its ratio to `cat` is the median of the pairs' ratios,
# memory the largest peak RSS. Writes the section "## Prices at scale" of docs/scale.md (the
# other sections stay as they are).
#
# Environment: SCALE_DIR (default /dev/shm/vermala-scale, else /tmp), BUILD (default build),
# RUNS (default 5).
set -eu

n=${1:-10000}
m=${2:-100}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$source_dir/build}
runs=${RUNS:-5}
name=scale_prices
. "$source_dir/bench/scale_setup.sh"
vermala=$build/vermala

# The same depot and marker as bench/scale_lists.sh.
work=$SCALE_DIR/${n}x$m
depot=$work/AAADEPOT/D2XXXXXX
if [ "$(cat "$work/complete" 2>/dev/null)" != "$n $m with prices" ]; then
    rm -rf "$work"
    mkdir -p "$work"
    echo "scale_prices: writing $n x $m bookings and the price history into $work (minutes)" >&2
    "$build/tools/scale_depot" "$work" "$n" "$m"
    echo "$n $m with prices" >"$work/complete"
fi
printf '"Kein Autostartpfad",0,0,"AAADEPOT","C:\\",7,1,0,0,0,""\r\n' >"$work/startfil.dat"

out=$(mktemp -d "$SCALE_DIR/out-XXXXXX")
trap 'rm -rf "$out"' EXIT INT TERM

# The files each command reads, NUL-separated, relative to the depot.
cd "$depot"
common="aktienli.dat stamm.dat buchung.dat"
files_of() {  # NAME PATTERN... -> $out/NAME.files0
    name=$1
    shift
    : >"$out/$name.files0"
    for f in $common "$@"; do
        for g in $f; do [ -f "$g" ] && printf '%s\0' "$g" >>"$out/$name.files0"; done
    done
}
files_of depotwert 'AK*.dat' kurse.dat
files_of rendite 'AK*.dat' 'UM*.dat' kurse.dat
files_of entwicklung 'AK*.dat' 'UM*.dat' kurse.dat
files_of steuer 'UM*.dat' ertrag.dat

now_ms() { date +%s%N | cut -c1-13; }
run_once() {  # DIR COMMAND... -> wall ms; peak KB in $out/last.mem
    dir=$1
    shift
    start=$(now_ms)
    (cd "$dir" && /usr/bin/time -f "%M" -o "$out/last.mem" "$@" >/dev/null)
    end=$(now_ms)
    echo $((end - start))
}
median() { sort -n | awk -v f="$1" '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf f "\n", m }'; }

rows=""
failed=""
for list in depotwert rendite entwicklung steuer; do
    peak=0 i=0
    : >"$out/$list.ms"
    : >"$out/$list.cat"
    : >"$out/$list.ratio"
    while [ "$i" -lt "$runs" ]; do
        raw=$(run_once "$depot" sh -c "xargs -0 cat <'$out/$list.files0' >/dev/null")
        ms=$(run_once "$work" "$vermala" --list "$list" --depot 2)
        kb=$(tail -n 1 "$out/last.mem")
        [ "$kb" -gt "$peak" ] && peak=$kb
        echo "$ms" >>"$out/$list.ms"
        echo "$raw" >>"$out/$list.cat"
        awk -v a="$ms" -v b="$raw" 'BEGIN { if (b <= 0) b = 1; printf "%.4f\n", a / b }' >>"$out/$list.ratio"
        i=$((i + 1))
    done
    t=$(median %.0f <"$out/$list.ms") c=$(median %.0f <"$out/$list.cat") r=$(median %.2f <"$out/$list.ratio")
    count=$(tr -cd '\0' <"$out/$list.files0" | wc -c)
    bytes=$(xargs -0 cat <"$out/$list.files0" | wc -c)
    missed=""
    [ "$(awk -v r="$r" 'BEGIN { print (r > 1.5) ? 1 : 0 }')" = 1 ] && missed="$missed 1.5 x cat,"
    [ "$peak" -gt 32768 ] && missed="$missed 32 MB,"
    if [ -n "$missed" ]; then goal="MISSED:${missed%,}"; failed=1; else goal="met (1.5 x cat, 32 MB)"; fi
    mb=$(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }')
    printf '%-12s %6s ms %6s ms cat %6s KB %5s x cat\n' "$list" "$t" "$c" "$peak" "$r" >&2
    rows="$rows| \`vermala --list $list\` | $count | $bytes | $c | $t | $mb | $r | $goal |
"
done

prices=$(wc -l <"$depot/kurse.dat")
imported=$(grep -c '"I"' "$depot/kurse.dat" || true)
cpu=$(grep -m1 'model name' /proc/cpuinfo 2>/dev/null | sed 's/.*: //' || echo unknown)
doc=$source_dir/docs/scale.md
{
    echo "## Prices at scale"
    echo
    echo "Written by \`bench/scale_prices.sh $n $m\` on $(date -u '+%Y-%m-%d %H:%M UTC'): $cpu,"
    echo "$(nproc) cores (shared with other builds and test runs: the pairs keep the ratios steady,"
    echo "the times move with the load), depot files on $(df -P "$depot" | awk 'NR == 2 { print $1 }'), in the page cache."
    echo "The depot of the lists above, its \"kurse.dat\" $prices lines: $imported daily prices (weekdays"
    echo "from 1980, 100 securities) written by the writer of \"Kurse einlesen\", the rest the trades' own."
    echo "Each command runs $runs times, each paired with a \`cat\` of the files it reads just before it;"
    echo "\"x cat\" is the median of the pairs' ratios, memory the largest peak RSS."
    echo
    echo "| command | files read | bytes | \`cat\` ms | wall ms | peak MB | x cat | goals |"
    echo "|---|---:|---:|---:|---:|---:|---:|---|"
    printf '%s' "$rows"
    echo
    echo "Goals at a million bookings and 250,000 daily prices: each within 1.5 x \`cat\` of the files"
    echo "it reads, read once, and at most 32 MB (32768 KB) of peak memory."
} >"$out/section"
# The section replaces its old self or goes at the end; every other section stays.
if [ -f "$doc" ]; then
    awk -v section="$out/section" '
        /^## / { if (skip) skip = 0; if ($0 == "## Prices at scale") { skip = 1; while ((getline l < section) > 0) print l; print ""; done = 1; next } }
        !skip { print }
        END { if (!done) { print ""; while ((getline l < section) > 0) print l } }
    ' "$doc" >"$doc.new"
else
    { echo "# The lists at scale"; echo; cat "$out/section"; } >"$doc.new"
fi
mv "$doc.new" "$doc"
cat "$out/section"
[ -z "$failed" ]
