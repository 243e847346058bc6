#!/bin/sh
# depot_check on the demo depot: clean as delivered, and each kind of half booking found.
#   depot_check_test.sh DEPOT_CHECK SOURCE_DIR
set -u
check=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fresh() {
  rm -rf "$work/AAADEPOT"
  mkdir -p "$work/AAADEPOT"
  cp -R "$src/data/demo/D1XXXXXX" "$work/AAADEPOT/"
  d="$work/AAADEPOT/D1XXXXXX"
}
expect() {  # expect STATUS WHAT [--as-left]
  want=$1
  what=$2
  shift 2
  out=$("$check" "$@" "$work" D1XXXXXX)
  got=$?
  if [ "$got" != "$want" ]; then
    echo "FAIL: $what: status $got, expected $want: $out"
    failures=$((failures + 1))
  fi
}
crlf() { printf '%s\r\n' "$1"; }

fresh
expect 0 "the delivered demo depot"

# A purchase in UM whose AK rewrite never came, without a note.
fresh
crlf '"010197","K",10,300,30,3030,100,282.3,1,0,"DM",1,1' >>"$d/UM515100.dat"
expect 1 "UM line without its AK rewrite"

# The same with the note the booking wrote first: the next start cuts it back.
size=$(wc -c <"$src/data/demo/D1XXXXXX/UM515100.dat")
{ printf '"515100","K","%s","","","",8,' "$size"; cat "$d/AK515100.dat"; } >"$d/buchung.dat"
expect 0 "pending note, appends to be cut back" --as-left
expect 1 "pending note where none may be"

# A sale in UM without its ER line; a dividend without its ertrag.dat line.
fresh
crlf '"010197","V",10,300,30,2970,80,280.0271,1,0,"DM",1,1' >>"$d/UM515100.dat"
sed -i 's/^90,/80,/; s/"200995"/"010197"/' "$d/AK515100.dat"
expect 1 "sale without its ER line"
fresh
head -n 6 "$src/data/demo/D1XXXXXX/ertrag.dat" >"$d/ertrag.dat"
expect 1 "income without its ertrag.dat line"

# A damaged number and a cut line.
fresh
sed -i 's/^5000,/5x00,/' "$d/AK113492.dat"
expect 1 "damaged AK"
fresh
printf '"010197","K",10' >>"$d/UM766400.dat"
expect 1 "UM line cut short"

# A damaged list or sale line is named by the line the reading stopped at, and what stands
# before it is checked as the lists read it: the damaged line names no further security.
named() {  # named WHAT PROBLEM: PROBLEM is the last one found
  case $out in
    *"\"$2\"]"*) ;;
    *) echo "FAIL: $1: expected the last problem \"$2\": $out"; failures=$((failures + 1)) ;;
  esac
}
fresh
printf '"766400"' >>"$d/aktienli.dat"
expect 1 "aktienli.dat line cut short"
named "aktienli.dat line cut short" "aktienli.dat liest sich nicht sauber (Fehler 62 bei Satz 9)"
fresh
crlf '"010197",1x' >>"$d/ER766400.dat"
expect 1 "damaged ER line"
case $out in
  *'"ER766400.dat liest sich nicht sauber (Fehler 62 bei Satz 3)"'*) ;;
  *) echo "FAIL: damaged ER line not named: $out"; failures=$((failures + 1)) ;;
esac

# The booking history and the undo trail. The demo's last booking: the second purchase of
# the DTB contract, its history line at position 3724.
fresh
crlf '"211226","3724","965100","K","150396",2,2150,0,215000' >"$d/storno.dat"
expect 1 "an undo in the trail whose booking is still in the files"
head -c 139 "$src/data/demo/D1XXXXXX/UM965100.dat" >"$d/UM965100.dat"
crlf '0,0,"110396",2100,3,0,"Kt",1,50,1,0,"210696"' >"$d/AK965100.dat"
expect 0 "that undo whole"
fresh
crlf '"211226","3000","965100","K","150396",2,2150,0,215000' >"$d/storno.dat"
expect 1 "a trail line naming no history line"
fresh
printf '"965100","K","150396","139"\r\n' >>"$d/buchhist.dat"
expect 1 "a history line cut short"

# The price history: a damaged line, a price of a security in no list, the last booking's
# price line gone.
fresh
crlf '"020126","515100",0,1,"E"' >>"$d/kurse.dat"
expect 1 "a price of 0 in kurse.dat"
fresh
crlf '"020126","999999",12,1,"I"' >>"$d/kurse.dat"
expect 1 "a price of a security in no list"
fresh
grep -v '"150396","965100",2150' "$d/kurse.dat" >"$d/kurse.neu"; mv "$d/kurse.neu" "$d/kurse.dat"
expect 1 "the last booking's price line gone"
fresh
crlf '"020126","515100",350,1,"I"' >>"$d/kurse.dat"
expect 0 "a price imported after the last booking"

# The tax lines: each must name a booking of the history that carries tax (the demo's are of
# the 1990s, so none does); a pending booking's tax line is cut back with its appends.
fresh
sale=$(grep -b '"965100","V","110396"' "$d/buchhist.dat" | cut -d: -f1)
crlf "\"$sale\",\"110396\",\"965100\",\"V\",\"0\",\"0\",\"0\",\"0\",\"0\",\"0\"" >"$d/steuer.dat"
expect 1 "a tax line of a sale before 2009"
fresh
crlf '"5","110396","965100","V","0","0","0","0","0","0"' >"$d/steuer.dat"
expect 1 "a tax line naming no history line"
fresh
crlf '"0","010110","965100","V","0","0","x","0","0","0"' >"$d/steuer.dat"
expect 1 "a damaged tax line"
fresh
crlf '"010197","K",10,300,30,3030,100,282.3,1,0,"DM",1,1' >>"$d/UM515100.dat"
history=$(wc -c <"$d/buchhist.dat")
{ printf '"515100","K","%s","","","",8,' "$size"; tr -d '\r\n' <"$d/AK515100.dat"; printf ',"%s","","","0"\r\n' "$history"; } >"$d/buchung.dat"
crlf '"0","010197","515100","K","0","0","0","0","0","0"' >"$d/steuer.dat"
expect 0 "a pending booking's tax line, cut back by the next start" --as-left

# An undo cut off after its trail line (the next start finishes it), and one before it.
fresh
{ printf '"965100","S","139","","","",8,0,0,"110396",2100,3,0,"Kt",1,50,1,0,"210696","","0"\r\n'; } >"$d/buchung.dat"
expect 0 "pending undo, not committed" --as-left
crlf '"211226","3724","965100","K","150396",2,2150,0,215000' >"$d/storno.dat"
expect 0 "pending undo, committed: the booking goes" --as-left
expect 1 "pending undo where none may be"

[ "$failures" = 0 ] && echo "depot_check: all cases as expected"
[ "$failures" = 0 ]
