#!/bin/sh
# Every #include "room/..." under src/ points to the file's own room or a lower one:
#   platform < core < console, portfolio < dialogs < output < entry < reports < shell
# console and portfolio sit side by side and include neither the other; a report includes
# no other report (reports/report_common is what they share); only platform/ includes the
# machine's own headers (<unistd.h>, <termios.h>, <sys/...>, ...); portfolio/ reads no AppState
# (no "app.", no AppState, no core/app_state.h): the rooms above hand it values.
# Usage: include_order.sh [src folder]. Prints one line per offence and fails if there is one.
src=${1:-$(dirname "$0")/../../src}
cd "$src" || exit 2
find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##' | sort | xargs awk '
function rank(room) {
    if (room == "platform") return 0
    if (room == "core") return 1
    if (room == "console" || room == "portfolio") return 2
    if (room == "dialogs") return 3
    if (room == "output") return 4
    if (room == "entry") return 5
    if (room == "reports") return 6
    if (room == "shell") return 7
    return -1
}
function fail(message) {
    print "src/" FILENAME ":" FNR ": " message
    bad = 1
}
BEGIN {
    order = "platform < core < console, portfolio < dialogs < output < entry < reports < shell"
}
FNR == 1 {
    room = FILENAME
    sub(/\/.*/, "", room)
    if (rank(room) < 0) fail("the folder \"" room "\" is no room (" order ")")
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
    target = $0
    sub(/^[^"]*"/, "", target)
    sub(/".*/, "", target)
    if (index(target, "/") == 0) {
        fail("includes \"" target "\" without its room; write \"" room "/" target "\"")
        next
    }
    to = target
    sub(/\/.*/, "", to)
    if (rank(to) < 0) {
        fail("includes \"" target "\" from \"" to "\", which is no room (" order ")")
    } else if (rank(to) > rank(room)) {
        fail("includes \"" target "\": " room " may not include " to " (rooms, lowest first: " order ")")
    } else if (rank(to) == rank(room) && to != room) {
        fail("includes \"" target "\": " room " and " to " sit side by side and include neither the other")
    } else if (room == "reports" && to == "reports") {
        self = FILENAME
        sub(/^reports\//, "", self)
        sub(/\.(h|cpp)$/, "", self)
        other = target
        sub(/^reports\//, "", other)
        sub(/\.(h|cpp)$/, "", other)
        if (other != self && other != "report_common")
            fail("includes \"" target "\": a report includes no other report (only reports/report_common)")
    }
}
/^[ \t]*#[ \t]*include[ \t]*<(unistd|termios|fcntl|dirent|signal|poll|pwd)\.h>/ || /^[ \t]*#[ \t]*include[ \t]*<sys\// {
    if (room != "platform") fail("includes a header of the machine: only platform/ may (" $0 ")")
}
room == "portfolio" && (/(^|[^A-Za-z0-9_])app\./ || /AppState/ || /"core\/app_state\.h"/) {
    fail("portfolio reads no AppState: hand it the values as arguments (" $0 ")")
}
END { exit bad }
' || exit 1
