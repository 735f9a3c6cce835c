#!/usr/bin/env bash
# The real logging window on an X display exports the whole logbook as ADIF
# from its Logbook menu, with nothing selected, as an operator does: the
# item counts the logbook's QSOs, the file holds them oldest first, and once
# it is written it is shown in the file manager (with none on the session
# bus, its folder goes to xdg-open, here a stand-in that notes what it got).
# Arguments: program, screenreader, logbook template.
set -uo pipefail
BIN="$(realpath "$1")"
READER="$(realpath "$2")"
LOGBOOK_SQL="$3"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/program_home_at_x.sh"
OUT="$ROOT/Documents/all.adi"
fail_details() {
  echo "opened: $(cat "$ROOT/opened" 2>/dev/null)"
  echo "file: $(head -c 300 "$OUT" 2>/dev/null)"
}
LOG="$ROOT/Documents/A.tavl"
sqlite3 "$LOG" <"$LOGBOOK_SQL" || fail "logbook"
sqlite3 "$LOG" "INSERT INTO logbook (id,date,time,callsign,band,qrg,mode,rsttx,rstrx,qsl,lotwqsl,eqsl,datetime) VALUES
    (1,'2024-03-06','0900','DL2XYZ','40m',7025,'CW','599','599','-','-','-','2024-03-06 09:00:00'),
    (2,'2024-03-05','1742','OK1AB','20m',14025,'CW','599','599','-','-','-','2024-03-05 17:42:00');
  INSERT INTO prefs VALUES ('mycall','DL1TVK');" || fail "QSOs"
mkdir -p "$ROOT/bin"
printf '#!/bin/sh\necho "$*" >>"%s/opened"\n' "$ROOT" >"$ROOT/bin/xdg-open"
chmod +x "$ROOT/bin/xdg-open"
export PATH="$ROOT/bin:$PATH"
start_logging_window

main="$(xdotool search --all --onlyvisible --pid "$PID" --name 'A\.tavl$' 2>/dev/null | head -1)"
[ -n "$main" ] || fail "no logging window on the screen"
# The menu sets its titles and counts as it opens: opened once first.
send_keys "$main" alt+l || fail "the logging window did not take the focus"
wait_for 0 menus_open "$PID" 1 || fail "the Logbook menu did not open"
item_shown() { reader tree "$WIN" 2>/dev/null | grep -Fqx $'menu item|Export all QSOs as ADIF...\t2'; }
wait_for 0 item_shown || fail "no export item with the count: $(reader tree "$WIN" | grep -i '^menu item|export' | tr '\n\t' '/ ')"
xdotool key Escape
menus_gone() { ! menus_open "$PID" 1; }
wait_for 0 menus_gone || fail "the Logbook menu stayed open"
wait_for 0 reader menu "$WIN" $'Export all QSOs as ADIF...\t2' || fail "the export item could not be chosen"

wait_for 0 reader windows '^dialog\|Save As$' >/dev/null || fail "no save dialog: $(reader windows | tr '\n' /)"
dialog="$(xdotool search --all --onlyvisible --pid "$PID" --name '^Save As$' 2>/dev/null | head -1)"
[ -n "$dialog" ] || fail "the save dialog is not on the screen"
send_text "$dialog" "$OUT" || fail "the save dialog did not take the focus"
send_keys "$dialog" Return || fail "the save dialog lost the focus"
written() { grep -q 'DL2XYZ' "$OUT" 2>/dev/null; }
wait_for 0 written || fail "the export file was not written"
first="$(grep -o '<call:[0-9]*>[A-Z0-9]*' "$OUT" | head -1)"
[ "$first" = '<call:5>OK1AB' ] || fail "the oldest QSO is not first: $first"
shown() { grep -Fqx "file://$ROOT/Documents" "$ROOT/opened" 2>/dev/null; }
wait_for 0 shown || fail "the written file was not shown in the file manager"
echo "passed"
