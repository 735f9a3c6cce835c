#!/usr/bin/env bash
# The real QSL label window on an X display prints 26 labels on a sheet of
# 3 x 8 labels into PDF files chosen in its print dialog, on the first print
# of the session: the first label is the cell reached with the arrow keys in
# the first-label grid (bottom right), so the first page holds one label
# there, the second a full sheet and the third one label at the top left,
# each page in a file of its own; the labels stand a column pitch of 198.4
# points and a row pitch of 102 points apart.
# Arguments: program, screenreader, logbook template.
set -uo pipefail
BIN="$(realpath "$1")"
READER="$(realpath "$2")"
LOGBOOK_SQL="$3"
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox python3 pdftotext
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/program_home_at_x.sh"
# No print server: the dialog offers the PDF file only.
export CUPS_SERVER=127.0.0.1:1
LOG="$ROOT/Documents/A.tavl"
sqlite3 "$LOG" <"$LOGBOOK_SQL" || fail "logbook"
python3 - <<'PY' | sqlite3 "$LOG" || fail "QSOs"
for n in range(26):
    call = "DL%dA%s" % (n % 10, chr(ord("A") + n))
    print("INSERT INTO logbook (id,date,time,callsign,band,qrg,mode,rsttx,rstrx,qsl,lotwqsl,eqsl,datetime) VALUES "
          "(%d,'2024-03-05','10%02d','%s','20m',14025,'CW','599','599','W','-','-','2024-03-05 10:%02d:00');"
          % (n + 1, n, call, n))
print("INSERT INTO prefs VALUES ('mycall','DL1TVK');")
PY
start_logging_window PopQslLabelSizeTag=0 QSL_LabelFirstOrLast=0

LABELS='Paper QSL Labels'
open_qsl_menu_once
wait_for 0 reader menu "$WIN" $'Paper QSL out for new QSOs...\t26' || fail "the label item could not be chosen"
queued() { reader texts "$LABELS" 2>/dev/null | grep -Fqx 'There are 26 QSOs to print'; }
wait_for 0 queued || fail "the label window does not hold the queue: $(reader texts "$LABELS" | tr '\n' /)"

# The top-left cell clicked, then the arrow keys to the bottom-right one.
L="$(xdotool search --all --onlyvisible --pid "$PID" --name "^$LABELS\$" 2>/dev/null | head -1)"
[ -n "$L" ] || fail "no label window on the screen"
wait_focus "$L" || fail "the label window did not take the focus"
read -r x y w h < <(reader place "$LABELS" 'Row 1, column 1') || fail "no first-label grid"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
wait_for 0 reader selected "$LABELS" 'Row 1, column 1' || fail "the top-left cell was not chosen"
send_keys "$L" Right Right Down Down Down Down Down Down Down || fail "the label window lost the focus"
wait_for 0 reader selected "$LABELS" 'Row 8, column 3' || fail "the arrow keys did not reach the bottom-right cell"

wait_for 0 reader press "$LABELS" 'Print' || fail "no Print button"
DIALOG='^dialog\|Print$'
wait_for 0 reader value "$DIALOG" 'Output file:' >/dev/null || fail "no print dialog"
reader tree "$DIALOG" | grep -Fqx 'combo box|Print to File (PDF)' || fail "the dialog does not print to a file"
OUT="$(reader value "$DIALOG" 'Output file:')"
[ "${OUT#"$ROOT"/}" != "$OUT" ] || fail "the dialog prints to $OUT, outside the test's home"
wait_for 0 reader press "$DIALOG" 'Print' || fail "no Print button in the dialog"
asked() { reader texts '^alert' 2>/dev/null | grep -Fqx 'Printing finished!'; }
wait_for 0 asked || fail "no question after printing"

# "x y" of every label's first word, in the page's order (points, y down).
corners() { pdftotext -bbox "$1" - | awk -F'"' '/>To</ { print $2, $4 }'; }
page() { python3 -c 'import os, sys; f, n = sys.argv[1], int(sys.argv[2]); b, e = os.path.splitext(f); print(f if n == 1 else "%s-%d%s" % (b, n, e))' "$OUT" "$1"; }
for n in 1 2 3; do
  [ -s "$(page $n)" ] || fail "page $n is not in $(page $n): $(ls "$(dirname "$OUT")" | tr '\n' ' ')"
done
[ ! -e "$(page 4)" ] || fail "a fourth page was printed"
python3 - "$(corners "$(page 1)")" "$(corners "$(page 2)")" "$(corners "$(page 3)")" <<'PY' || fail "labels out of their cells"
import sys
pages = [[tuple(map(float, l.split())) for l in p.splitlines()] for p in sys.argv[1:]]
counts = [len(p) for p in pages]
if counts != [1, 24, 1]:
    sys.exit("labels per page %s, not [1, 24, 1]" % counts)
def near(a, b):
    return abs(a[0] - b[0]) < 0.5 and abs(a[1] - b[1]) < 0.5
top_left = min(pages[1], key=lambda c: (c[1], c[0]))
bottom_right = max(pages[1], key=lambda c: (c[1], c[0]))
want = (top_left[0] + 2 * 198.4, top_left[1] + 7 * 102.0)
if not near(bottom_right, want):
    sys.exit("the full sheet spans %s to %s, not %s" % (top_left, bottom_right, want))
if not near(pages[0][0], bottom_right):
    sys.exit("the first label is at %s, not in the bottom-right cell %s" % (pages[0][0], bottom_right))
if not near(pages[2][0], top_left):
    sys.exit("the last label is at %s, not in the top-left cell %s" % (pages[2][0], top_left))
PY
wait_for 0 reader press '^alert' No || fail "no button No"
echo "passed"
