#!/bin/sh
# The lists at scale, side by side with a raw read and with hledger, in one run:
#
#   bench/scale_lists.sh [N M]      (default 10000 100: a million bookings)
#
# Writes a depot of N securities x M bookings with build/tools/scale_depot (once: a depot
# already there with the same N and M is reused), then measures wall time and peak memory
# of `cat` and `sort` of the depot's files, every `vermala --list NAME` (text and CSV, all
# securities), `vermala --journal`, and `hledger bal` / `hledger reg` on that journal.
# Each command runs in pairs with `cat` of all the depot's files (cat, then the command, RUNS
# times): its ratio to `cat` is the median of the pairs' ratios, so a machine whose load
# changes meanwhile (other builds) moves both sides of a pair alike.
# hledger needs about 10 s and 1 GB per 100,000 bookings, so it runs on a part of the
# depot (the first HLEDGER_SECURITIES securities, default 1000, as a depot of their own:
# the same bookings for vermala and hledger); `hledger reg`, whose work grows with bookings x
# securities, on the first HLEDGER_REG_SECURITIES (default 20). HLEDGER_FULL=1 runs
# `hledger bal` on the whole journal too.
# Checks that hledger's `bal Depot` gives each security the holding of `vermala --list
# bestand --format csv`, and writes the table into docs/scale.md.
#
# Environment: SCALE_DIR (default /dev/shm/vermala-scale, else /tmp), BUILD (default build),
# RUNS (default 5: each figure is the median of RUNS paired runs, memory the largest peak).
set -eu

n=${1:-10000}
m=${2:-100}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$source_dir/build}
runs=${RUNS:-5}
part_securities=${HLEDGER_SECURITIES:-1000}
[ "$part_securities" -gt "$n" ] && part_securities=$n
name=scale_lists
. "$source_dir/bench/scale_setup.sh"
vermala=$build/vermala

settings() {
    printf '"Kein Autostartpfad",0,0,"AAADEPOT","C:\\",7,1,0,0,0,""\r\n' >"$1/startfil.dat"
}

# ---- The depot, written once ----
work=$SCALE_DIR/${n}x$m
depot=$work/AAADEPOT/D2XXXXXX
# The depot with its price history (bench/scale_prices.sh shares it).
if [ "$(cat "$work/complete" 2>/dev/null)" != "$n $m with prices" ]; then
    rm -rf "$work"
    mkdir -p "$work"
    echo "scale_lists: writing $n x $m bookings into $work (minutes)" >&2
    "$build/tools/scale_depot" "$work" "$n" "$m"
    echo "$n $m with prices" >"$work/complete"
fi
settings "$work"

# A part of the depot as a depot of its own: its first K securities, with their files and income.
make_part() {  # K -> $SCALE_DIR/NxM-partK
    k=$1
    part=$SCALE_DIR/${n}x${m}-part$k
    part_depot=$part/AAADEPOT/D2XXXXXX
    if [ "$(cat "$part/complete" 2>/dev/null)" != "$n $m $k" ]; then
        rm -rf "$part"
        mkdir -p "$part_depot"
        head -n "$k" "$depot/aktienso.dat" >"$part_depot/aktienso.dat"
        tr -d '\r' <"$part_depot/aktienso.dat" | cut -d, -f1 | tr -d '"' >"$part/wpks"
        awk -F, 'NR == FNR { keep["\"" $1 "\""] = 1; next } ($1 in keep)' "$part/wpks" "$depot/aktienli.dat" >"$part_depot/aktienli.dat"
        awk -F, 'NR == FNR { keep["\"" $1 "\""] = 1; next } ($5 in keep)' "$part/wpks" "$depot/ertrag.dat" >"$part_depot/ertrag.dat"
        # The master data's first field is the number of securities.
        awk -v c="$k" 'BEGIN { FS = OFS = "," } { $1 = c; printf "%s\n", $0 }' "$depot/stamm.dat" >"$part_depot/stamm.dat"
        : >"$part_depot/buchung.dat"
        while read -r wpk; do
            for kind in AK UM ER; do
                [ -f "$depot/$kind$wpk.dat" ] && cp "$depot/$kind$wpk.dat" "$part_depot/"
            done
        done <"$part/wpks"
        echo "$n $m $k" >"$part/complete"
    fi
    settings "$part"
}
reg_securities=${HLEDGER_REG_SECURITIES:-20}
[ "$reg_securities" -gt "$part_securities" ] && reg_securities=$part_securities
make_part "$reg_securities"
reg_part=$part
make_part "$part_securities"

# The outputs go to the same file system as the depot, so no command pays for a slower disk.
out=$(mktemp -d "$SCALE_DIR/out-XXXXXX")
trap 'rm -rf "$out"' EXIT INT TERM

now_ms() { date +%s%N | cut -c1-13; }
# run_once DIR COMMAND...: wall ms of one run, its peak KB in $out/last.mem.
run_once() {
    dir=$1
    shift
    start=$(now_ms)
    (cd "$dir" && /usr/bin/time -f "%M" -o "$out/last.mem" "$@" >"$out/last.stdout")
    end=$(now_ms)
    echo $((end - start))
}
# median FORMAT: the median of the numbers on standard input.
median() { sort -n | awk -v f="$1" '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf f "\n", m }'; }
# measure NAME DIR COMMAND...: "ms peakKB ratio" into $out/NAME, each the median of the
# paired runs (cat of the depot's files, then the command) and the largest peak; the last
# run's output stays in $out/NAME.stdout.
measure() {
    name=$1 dir=$2
    shift 2
    peak=0 i=0
    : >"$out/$name.ms"
    : >"$out/$name.ratio"
    while [ "$i" -lt "$runs" ]; do
        raw=$(run_once "$depot" sh -c "xargs -0 cat <'$out/files0' >/dev/null")
        ms=$(run_once "$dir" "$@")
        kb=$(tail -n 1 "$out/last.mem")
        [ "$kb" -gt "$peak" ] && peak=$kb
        echo "$ms" >>"$out/$name.ms"
        awk -v a="$ms" -v b="$raw" 'BEGIN { if (b <= 0) b = 1; printf "%.4f\n", a / b }' >>"$out/$name.ratio"
        i=$((i + 1))
    done
    mv "$out/last.stdout" "$out/$name.stdout"
    echo "$(median %.0f <"$out/$name.ms") $peak $(median %.2f <"$out/$name.ratio")" >"$out/$name"
    printf '%-22s %8s ms %8d KB %6s x cat\n' "$name" "$(median %.0f <"$out/$name.ms")" "$peak" "$(median %.2f <"$out/$name.ratio")" >&2
}
# measure_alone NAME DIR COMMAND...: as measure, without the pairs (hledger, the part).
measure_alone() {
    name=$1 dir=$2
    shift 2
    ms=$(run_once "$dir" "$@")
    mv "$out/last.stdout" "$out/$name.stdout"
    echo "$ms $(tail -n 1 "$out/last.mem") 0" >"$out/$name"
    printf '%-22s %8s ms %8d KB\n' "$name" "$ms" "$(tail -n 1 "$out/last.mem")" >&2
}

files=$(find "$depot" -type f | wc -l)
bytes=$(find "$depot" -type f -exec cat {} + | wc -c)
bookings=$(find "$depot" -name 'UM*.dat' -exec cat {} + | wc -l)
bookings=$((bookings - n + $(wc -l <"$depot/ertrag.dat")))

cd "$depot" && find . -type f -print0 >"$out/files0"
measure cat "$depot" sh -c "xargs -0 cat <'$out/files0' >/dev/null"
measure sort "$depot" sh -c "sort --files0-from='$out/files0' >/dev/null"
lists="bestand umsatz guv ertrag liquiditaet depotwert aufteilung rendite"
csv_lists="bestand umsatz guv ertrag liquiditaet depotwert rendite"
for list in $lists; do
    measure "$list" "$work" "$vermala" --list "$list" --depot 2
done
for list in $csv_lists; do
    measure "$list-csv" "$work" "$vermala" --list "$list" --depot 2 --format csv
done
measure journal "$work" "$vermala" --journal --depot 2
cp "$out/journal.stdout" "$out/full.journal"

# The part, for vermala and hledger alike.
part_files=$(find "$part_depot" -type f | wc -l)
part_bookings=$(find "$part_depot" -name 'UM*.dat' -exec cat {} + | wc -l)
part_bookings=$((part_bookings - part_securities + $(wc -l <"$part_depot/ertrag.dat")))
cd "$part_depot" && find . -type f -print0 >"$out/part_files0"
measure_alone part_cat "$part_depot" sh -c "xargs -0 cat <'$out/part_files0' >/dev/null"
measure_alone part_bestand "$part" "$vermala" --list bestand --depot 2
measure_alone part_umsatz "$part" "$vermala" --list umsatz --depot 2
measure_alone part_journal "$part" "$vermala" --journal --depot 2
cp "$out/part_journal.stdout" "$out/part.journal"
(cd "$reg_part" && "$vermala" --journal --depot 2) >"$out/reg.journal"
reg_bookings=$(grep -c '^[0-9]' "$out/reg.journal")

# holdings CSV -> "wpk quantity" lines, sorted
vermala_holdings() {
    (cd "$1" && "$vermala" --list bestand --depot 2 --format csv) | tail -n +2 |
        awk -F, '{ q = $3 + 0; if (q != 0) printf "%s %.4f\n", $1, q }' | sort
}
hledger_holdings() {
    # One line per account with -O csv: "Depot:WPK","QUANTITY ""WPK""" (zero balances left out).
    hledger -f "$1" bal Depot --flat -O csv 2>/dev/null | tail -n +2 | grep -v '^"total"' |
        sed -e 's/^"Depot:\([^"]*\)","\([-0-9.]*\) .*$/\1 \2/' | awk '{ printf "%s %.4f\n", $1, $2 }' | sort
}

hledger_note="hledger is not installed: no comparison"
check_note=""
if command -v hledger >/dev/null 2>&1; then
    hledger_version=$(hledger --version | head -n 1)
    measure_alone hledger_bal "$out" hledger -f "$out/part.journal" bal
    measure_alone hledger_reg "$out" hledger -f "$out/reg.journal" reg
    measure_alone reg_umsatz "$reg_part" "$vermala" --list umsatz --depot 2
    vermala_holdings "$part" >"$out/v_part"
    hledger_holdings "$out/part.journal" >"$out/h_part"
    if cmp -s "$out/v_part" "$out/h_part" && [ -s "$out/v_part" ]; then
        check_note="hledger's \`bal Depot\` and \`vermala --list bestand --format csv\` give the same holding for each of the $(wc -l <"$out/v_part") securities held in the part."
    else
        check_note="MISMATCH between hledger's \`bal Depot\` and \`vermala --list bestand\` on the part:"
        diff "$out/v_part" "$out/h_part" | head -n 10 >&2 || true
        check_failed=1
    fi
    if hledger -f "$out/part.journal" check --strict ordereddates >/dev/null 2>"$out/check.err"; then
        check_note="$check_note \`hledger check --strict ordereddates\` passes on the part's journal."
    else
        check_note="$check_note \`hledger check --strict ordereddates\` FAILS on the part's journal."
        head -n 5 "$out/check.err" >&2
        check_failed=1
    fi
    if [ "${HLEDGER_FULL:-0}" = 1 ]; then
        measure_alone hledger_full_bal "$out" hledger -f "$out/full.journal" bal
        vermala_holdings "$work" >"$out/v_full"
        hledger_holdings "$out/full.journal" >"$out/h_full"
        if cmp -s "$out/v_full" "$out/h_full"; then
            check_note="$check_note The whole journal agrees as well ($(wc -l <"$out/v_full") securities)."
        else
            check_note="$check_note MISMATCH on the whole journal."
            check_failed=1
        fi
    fi
    hledger_note="$hledger_version, on the part ($part_securities securities, $part_bookings bookings)"
fi

# ---- The table ----
ms() { cut -d' ' -f1 "$out/$1"; }
kb() { cut -d' ' -f2 "$out/$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) b = 1; printf "%.2f", a / b }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
x() { cut -d' ' -f3 "$out/$1"; }
cat_ms=$(ms cat)
sort_ms=$(ms sort)

hledger_whole_ms=""
if [ -f "$out/hledger_full_bal" ]; then
    hledger_whole_ms=$(ms hledger_full_bal)
elif [ -f "$out/hledger_bal" ]; then
    hledger_whole_ms=$(awk -v t="$(ms hledger_bal)" -v b="$part_bookings" -v a="$bookings" 'BEGIN { printf "%.0f", t * a / b }')
fi
cpu=$(grep -m1 'model name' /proc/cpuinfo 2>/dev/null | sed 's/.*: //' || echo unknown)
doc=$source_dir/docs/scale.md
{
    echo "# The lists at scale"
    echo
    echo "Written by \`bench/scale_lists.sh $n $m\` on $(date -u '+%Y-%m-%d %H:%M UTC'): $cpu,"
    echo "$(nproc) cores, $(uname -sr), depot files on $(df -P "$depot" | awk 'NR == 2 { print $1 }')."
    echo "The depot: $n securities x $m bookings ($bookings bookings incl. income, $files files,"
    echo "$bytes bytes), written by \`tools/scale_depot\` through the booking code. Wall time is the"
    echo "median of $runs runs, each paired with a \`cat\` of all the depot's files just before it;"
    echo "\"x cat\" is the median of the pairs' ratios, memory the largest peak RSS (\`/usr/bin/time %M\`)."
    echo "The files are in the page cache. The machine's cores are shared with other builds: the"
    echo "pairs keep the ratios steady, the times move with the load."
    echo
    echo "| command | wall ms | peak MB | x cat | hledger bal / this | goals |"
    echo "|---|---:|---:|---:|---:|---|"
    echo "| \`cat\` of all depot files | $cat_ms | $(mb "$(kb cat)") | $(x cat) | | |"
    echo "| \`sort\` of all depot files | $sort_ms | $(mb "$(kb sort)") | $(x sort) | | |"
    for name in $lists $(for l in $csv_lists; do echo "$l-csv"; done) journal; do
        t=$(ms "$name") k=$(kb "$name") r=$(x "$name")
        list=${name%-csv}
        label="\`vermala --list $list\`"
        [ "$name" != "$list" ] && label="\`vermala --list $list --format csv\`"
        [ "$name" = journal ] && label="\`vermala --journal\`"
        hx=""
        [ -n "$hledger_whole_ms" ] && hx=$(ratio "$hledger_whole_ms" "$t")
        # The journal (every booking in date order) and the Depotrendite get 1.5 x cat.
        limit=1.0
        [ "$name" = journal ] || [ "$list" = rendite ] && limit=1.5
        missed=""
        [ "$(awk -v r="$r" -v l="$limit" 'BEGIN { print (r > l) ? 1 : 0 }')" = 1 ] && missed="$missed $limit x cat,"
        [ "$k" -gt 32768 ] && missed="$missed 32 MB,"
        # The journal is what hledger reads, not a list to set against it.
        [ "$name" != journal ] && [ -n "$hx" ] && [ "$(awk -v x="$hx" 'BEGIN { print (x < 100) ? 1 : 0 }')" = 1 ] &&
            missed="$missed 100 x hledger,"
        if [ -n "$missed" ]; then
            goal="MISSED:${missed%,}"
            check_failed=1
        elif [ "$name" = journal ]; then
            goal="met ($limit x cat, 32 MB)"
        else
            goal="met ($limit x cat, 32 MB, 100 x hledger)"
        fi
        echo "| $label | $t | $(mb "$k") | $r | $hx | $goal |"
    done
    echo
    echo "Goals at a million bookings: every list and calculation, text and CSV, within 1.0 x \`cat\`"
    echo "of all the depot's files, \`--journal\` and the Depotrendite (\`rendite\`) within 1.5 x, every"
    echo "command at most 32 MB (32768 KB) of peak memory, and every list at least 100 x faster than"
    echo "\`hledger bal\` on the same bookings (its time for the whole depot is scaled up from the part below)."
    echo
    echo "## Side by side with hledger"
    echo
    if [ -f "$out/hledger_bal" ]; then
        echo "hledger runs on the first $part_securities securities as a depot of their own"
        echo "($part_bookings bookings, $part_files files): vermala and hledger get the same bookings, the"
        echo "journal is \`vermala --journal\` of that depot. $hledger_version; one run each."
        echo
        echo "| command | wall ms | peak MB | hledger bal / this |"
        echo "|---|---:|---:|---:|"
        hb=$(ms hledger_bal)
        for name in part_cat part_bestand part_umsatz part_journal hledger_bal; do
            case $name in
                part_cat) label="\`cat\` of the part's files" ;;
                part_bestand) label="\`vermala --list bestand\`" ;;
                part_umsatz) label="\`vermala --list umsatz\`" ;;
                part_journal) label="\`vermala --journal\`" ;;
                hledger_bal) label="\`hledger -f journal bal\`" ;;
            esac
            echo "| $label | $(ms $name) | $(mb "$(kb $name)") | $(ratio "$hb" "$(ms $name)") |"
        done
        echo
        echo "\`hledger reg\` prints the running balance of every commodity after each posting, so its"
        echo "work grows with bookings x securities: it runs on the first $reg_securities securities"
        echo "($reg_bookings bookings): $(ms hledger_reg) ms, $(mb "$(kb hledger_reg)") MB, where \`vermala --list umsatz\`"
        echo "on the same securities takes $(ms reg_umsatz) ms ($(ratio "$(ms hledger_reg)" "$(ms reg_umsatz)") x)."
        echo
        slowest=0
        for list in $lists; do [ "$(ms "$list")" -gt "$slowest" ] && slowest=$(ms "$list"); done
        per=$(awk -v t="$hb" -v b="$part_bookings" 'BEGIN { printf "%.1f", t * 1000 / b }')
        echo "hledger bal needs $per µs a booking here; at that rate the whole depot ($bookings bookings)"
        echo "would take about $(awk -v t="$hb" -v b="$part_bookings" -v a="$bookings" 'BEGIN { printf "%.0f", t * a / b / 1000 }') s"
        echo "(its time and memory grow at least linearly with the bookings), which is"
        echo "$(awk -v t="$hb" -v b="$part_bookings" -v a="$bookings" -v s="$slowest" 'BEGIN { if (s <= 0) s = 1; printf "%.0f", t * a / b / s }') x the slowest list over the whole depot ($slowest ms)."
        if [ -f "$out/hledger_full_bal" ]; then
            echo "Measured on the whole journal: \`hledger bal\` $(ms hledger_full_bal) ms, $(mb "$(kb hledger_full_bal)") MB,"
            echo "$(ratio "$(ms hledger_full_bal)" "$slowest") x the slowest list."
        fi
        echo
        echo "$check_note"
    else
        echo "$hledger_note."
    fi
    # The sections other scripts write stay behind these.
    [ -f "$doc" ] && awk '/^## / { keep = $0 != "## Side by side with hledger"; if (keep && !started) { print ""; started = 1 } } keep' "$doc"
} >"$doc.new"
mv "$doc.new" "$doc"
cat "$doc"
[ -z "${check_failed:-}" ]
