#!/bin/sh
# The lists at scale, side by side with a raw read and with hledger, in one run:
#
#   bench/scale_lists.sh [N M]      (default 10000 100: a million bookings)
#
# Writes a depot of N securities x M bookings with build/tools/scale_depot (once: a depot
# already there with the same N and M is reused), then measures wall time and peak memory
# of `cat` and `sort` of the depot's files, every `vermala --list NAME` (text, all
# securities), `vermala --journal`, and `hledger bal` / `hledger reg` on that journal.
# hledger needs about 10 s and 1 GB per 100,000 bookings, so it runs on a part of the
# depot (the first HLEDGER_SECURITIES securities, default 1000, as a depot of their own:
# the same bookings for vermala and hledger); `hledger reg`, whose work grows with bookings x
# securities, on the first HLEDGER_REG_SECURITIES (default 20). HLEDGER_FULL=1 runs
# `hledger bal` on the whole journal too.
# Checks that hledger's `bal Depot` gives each security the holding of `vermala --list
# bestand --format csv`, and writes the table into docs/scale.md.
#
# Environment: SCALE_DIR (default /dev/shm/vermala-scale, else /tmp), BUILD (default build),
# RUNS (default 3: each vermala/raw figure is the fastest of RUNS runs, memory the largest).
set -eu

n=${1:-10000}
m=${2:-100}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$source_dir/build}
runs=${RUNS:-3}
part_securities=${HLEDGER_SECURITIES:-1000}
[ "$part_securities" -gt "$n" ] && part_securities=$n
if [ -z "${SCALE_DIR:-}" ]; then
    if [ -d /dev/shm ] && [ -w /dev/shm ]; then SCALE_DIR=/dev/shm/vermala-scale; else SCALE_DIR=/tmp/vermala-scale; fi
fi

if [ ! -x /usr/bin/time ]; then
    echo "scale_lists: installing the package time" >&2
    if [ "$(id -u)" = 0 ]; then apt-get install -y time >/dev/null; else sudo apt-get install -y time >/dev/null; fi
fi
if [ ! -x "$build/vermala" ] || [ ! -x "$build/tools/scale_depot" ]; then
    [ -f "$build/CMakeCache.txt" ] || cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j6 --target vermala scale_depot >/dev/null
fi
vermala=$build/vermala

settings() {
    printf '"Kein Autostartpfad",0,0,"AAADEPOT","C:\\",7,1,0,0,0,""\r\n' >"$1/startfil.dat"
}

# ---- The depot, written once ----
work=$SCALE_DIR/${n}x$m
depot=$work/AAADEPOT/D2XXXXXX
if [ "$(cat "$work/complete" 2>/dev/null)" != "$n $m" ]; then
    rm -rf "$work"
    mkdir -p "$work"
    echo "scale_lists: writing $n x $m bookings into $work (minutes)" >&2
    "$build/tools/scale_depot" "$work" "$n" "$m"
    echo "$n $m" >"$work/complete"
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

# measure NAME DIR COMMAND...: wall seconds (fastest of the runs) and peak KB (largest), into $out/NAME.
now_ms() { date +%s%N | cut -c1-13; }
measure() {
    name=$1 dir=$2
    shift 2
    best= peak=0 i=0
    while [ "$i" -lt "$runs" ]; do
        start=$(now_ms)
        (cd "$dir" && /usr/bin/time -f "%M" -o "$out/$name.mem" "$@" >"$out/$name.stdout")
        end=$(now_ms)
        ms=$((end - start))
        kb=$(tail -n 1 "$out/$name.mem")
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
        if [ "$kb" -gt "$peak" ]; then peak=$kb; fi
        i=$((i + 1))
    done
    echo "$best $peak" >"$out/$name"
    printf '%-22s %8d ms %8d KB\n' "$name" "$best" "$peak" >&2
}

files=$(find "$depot" -type f | wc -l)
bytes=$(find "$depot" -type f -exec cat {} + | wc -c)
bookings=$(find "$depot" -name 'UM*.dat' -exec cat {} + | wc -l)
bookings=$((bookings - n + $(wc -l <"$depot/ertrag.dat")))

cd "$depot" && find . -type f -print0 >"$out/files0"
measure cat "$depot" sh -c "xargs -0 cat <'$out/files0' >/dev/null"
measure sort "$depot" sh -c "sort --files0-from='$out/files0' >/dev/null"
lists="bestand umsatz guv ertrag liquiditaet depotwert aufteilung rendite"
for list in $lists; do
    measure "$list" "$work" "$vermala" --list "$list" --depot 2
done
measure journal "$work" "$vermala" --journal --depot 2
cp "$out/journal.stdout" "$out/full.journal"

# The part, for vermala and hledger alike.
part_files=$(find "$part_depot" -type f | wc -l)
part_bookings=$(find "$part_depot" -name 'UM*.dat' -exec cat {} + | wc -l)
part_bookings=$((part_bookings - part_securities + $(wc -l <"$part_depot/ertrag.dat")))
cd "$part_depot" && find . -type f -print0 >"$out/part_files0"
measure part_cat "$part_depot" sh -c "xargs -0 cat <'$out/part_files0' >/dev/null"
measure part_bestand "$part" "$vermala" --list bestand --depot 2
measure part_umsatz "$part" "$vermala" --list umsatz --depot 2
measure part_journal "$part" "$vermala" --journal --depot 2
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
    runs_saved=$runs
    runs=1
    measure hledger_bal "$out" hledger -f "$out/part.journal" bal
    measure hledger_reg "$out" hledger -f "$out/reg.journal" reg
    measure reg_umsatz "$reg_part" "$vermala" --list umsatz --depot 2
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
        measure hledger_full_bal "$out" hledger -f "$out/full.journal" bal
        vermala_holdings "$work" >"$out/v_full"
        hledger_holdings "$out/full.journal" >"$out/h_full"
        if cmp -s "$out/v_full" "$out/h_full"; then
            check_note="$check_note The whole journal agrees as well ($(wc -l <"$out/v_full") securities)."
        else
            check_note="$check_note MISMATCH on the whole journal."
            check_failed=1
        fi
    fi
    runs=$runs_saved
    hledger_note="$hledger_version, on the part ($part_securities securities, $part_bookings bookings)"
fi

# ---- The table ----
ms() { cut -d' ' -f1 "$out/$1"; }
kb() { cut -d' ' -f2 "$out/$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) b = 1; printf "%.2f", a / b }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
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
    echo "fastest of $runs runs, memory the largest peak RSS (\`/usr/bin/time %M\`); the files are in"
    echo "the page cache. All figures come from this one run: compare the ratios, not the times."
    echo
    echo "| command | wall ms | peak MB | x cat | x sort | hledger bal / this | goals |"
    echo "|---|---:|---:|---:|---:|---:|---|"
    echo "| \`cat\` of all depot files | $cat_ms | $(mb "$(kb cat)") | 1.00 | $(ratio "$cat_ms" "$sort_ms") | | |"
    echo "| \`sort\` of all depot files | $sort_ms | $(mb "$(kb sort)") | $(ratio "$sort_ms" "$cat_ms") | 1.00 | | |"
    for list in $lists journal; do
        t=$(ms "$list") k=$(kb "$list")
        label="\`vermala --list $list\`"
        [ "$list" = journal ] && label="\`vermala --journal\`"
        hx=""
        [ -n "$hledger_whole_ms" ] && hx=$(ratio "$hledger_whole_ms" "$t")
        missed=""
        [ "$t" -ge 1000 ] && missed="$missed 1 s,"
        [ "$(awk -v a="$t" -v b="$cat_ms" 'BEGIN { print (a > 2 * b) ? 1 : 0 }')" = 1 ] && missed="$missed 2 x cat,"
        # The return list reads every booking as umsatz does but writes a line per security.
        [ "$list" = rendite ] && [ "$(awk -v a="$t" -v b="$cat_ms" 'BEGIN { print (a > 1.5 * b) ? 1 : 0 }')" = 1 ] &&
            missed="$missed 1.5 x cat,"
        [ "$k" -ge 65536 ] && missed="$missed 64 MB,"
        [ -n "$hx" ] && [ "$(awk -v x="$hx" 'BEGIN { print (x < 100) ? 1 : 0 }')" = 1 ] && missed="$missed 100 x hledger,"
        if [ "$list" = journal ]; then goal="(no list)"; elif [ -z "$missed" ]; then goal="all met"; else goal="missed:${missed%,}"; fi
        echo "| $label | $t | $(mb "$k") | $(ratio "$t" "$cat_ms") | $(ratio "$t" "$sort_ms") | $hx | $goal |"
    done
    echo
    echo "Goals for every list over the whole depot: under 1 s, within 2 x of \`cat\`, under 64 MB,"
    echo "and at least 100 x faster than \`hledger bal\` on the same bookings (its time for the whole"
    echo "depot is scaled up from the part below, see there). \`rendite\` (every booking read, one line"
    echo "per security and the internal rate of return of each and of the depot) also within 1.5 x \`cat\`."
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
} >"$doc.new"
mv "$doc.new" "$doc"
cat "$doc"
[ -z "${check_failed:-}" ]
