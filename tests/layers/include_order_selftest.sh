#!/bin/sh
# The include check itself: a small tree with one include of each forbidden kind must fail,
# naming each file and line; the same tree without them must pass.
check=$(dirname "$0")/include_order.sh
tree=$(mktemp -d) || exit 2
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/platform" "$tree/core" "$tree/console" "$tree/portfolio" "$tree/reports" "$tree/entry"
printf '#include "platform/video.h"\n' > "$tree/platform/clock.cpp"
printf '#include "platform/clock.h"\n#include <string>\n' > "$tree/core/app_state.cpp"
printf '#include "core/app_state.h"\n' > "$tree/console/screen.cpp"
printf '#include "reports/report_common.h"\n#include "entry/security_selection.h"\n' > "$tree/reports/holdings_list.cpp"
printf '#include "core/app_state.h"\n' > "$tree/reports/report_common.cpp"
printf '#include "portfolio/line_format.h"\n' > "$tree/entry/security_selection.cpp"
sh "$check" "$tree" || { echo "a clean tree fails"; exit 1; }

printf '#include "platform/clock.h"\n#include "shell/error_handler.h"\n' > "$tree/core/app_state.cpp"
printf '#include "core/app_state.h"\n' > "$tree/platform/video.cpp"
printf '#include "portfolio/records.h"\n' > "$tree/console/menu_bar.cpp"
printf '#include "reports/income_list.h"\n' > "$tree/reports/holdings_list.h"
printf '#include "reports/holdings_list.h"\n' > "$tree/entry/income_entry.cpp"
printf '#include <unistd.h>\n' > "$tree/portfolio/dates.cpp"
printf '#include "core/app_state.h"\n' > "$tree/portfolio/bookings.cpp"
printf 'void F() { Use(app.depotPath); }\nvoid G(AppState& state);\nint happ.x;\n' > "$tree/portfolio/bookings.h"
out=$(sh "$check" "$tree") && { echo "the check passed a tree with upward includes"; exit 1; }
status=0
for expected in \
    'src/core/app_state.cpp:2: includes "shell/error_handler.h": core may not include shell' \
    'src/platform/video.cpp:1: includes "core/app_state.h": platform may not include core' \
    'src/console/menu_bar.cpp:1: includes "portfolio/records.h": console and portfolio sit side by side' \
    'src/reports/holdings_list.h:1: includes "reports/income_list.h": a report includes no other report' \
    'src/entry/income_entry.cpp:1: includes "reports/holdings_list.h": entry may not include reports' \
    'src/portfolio/dates.cpp:1: includes a header of the machine' \
    'src/portfolio/bookings.cpp:1: portfolio reads no AppState' \
    'src/portfolio/bookings.h:1: portfolio reads no AppState' \
    'src/portfolio/bookings.h:2: portfolio reads no AppState'; do
    case "$out" in
        *"$expected"*) ;;
        *) echo "missing: $expected"; status=1 ;;
    esac
done
[ "$(printf '%s\n' "$out" | wc -l)" -eq 9 ] || { echo "expected nine offences (no word that only ends in app), got:"; status=1; }
[ $status -eq 0 ] || printf '%s\n' "$out"
exit $status
