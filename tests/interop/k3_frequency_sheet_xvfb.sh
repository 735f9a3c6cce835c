#!/usr/bin/env bash
# The real program on an X display with "K3-Ctrl" on the Elecraft fake: the
# K3 window's frequency sheet, typed into as an operator does. A number above
# 100 kHz tunes VFO A (with its band's mode), below -100 tunes VFO B, and one
# in between is a split offset from VFO A. After the "with split" box was
# clicked, the sheet opened again still takes the digits into its field.
# Arguments: program, fakeradio, screenreader.
set -uo pipefail
BIN="$1"
FAKE="$2"
READER="$3"
source "$(dirname "$0")/x_session.sh"
skip_without openbox
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/icom_program_env.sh"
MODEL=K3-Ctrl ADDRESS=00 icom_program_env
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_CACHE_HOME="$HOME_DIR/.cache"
printf '[General]\nTrxUseCat=true\nTrxName=K3-Ctrl\nTrxManufacturer=Elecraft\nTrxInterfaceIndex=0\nTrxSerialPort=%s\nTrxSerialBaudRate=38400\nHamQslUrl=http://127.0.0.1:1/solar101sc.php\nClublogApiBase=http://127.0.0.1:1\n' \
  "$CAT_LINK" > "$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"
openbox >"$HOME_DIR/openbox.log" 2>&1 &
OPENBOX_PID=$!
trap 'kill_child "$OPENBOX_PID"; cleanup' EXIT
reader() { "$READER" "$@"; }

"$FAKE" --protocol elecraft-k3 --link "$CAT_LINK" --state "$STATE" --log "$LOG" --control "$CONTROL" >"$HOME_DIR/fake.out" 2>&1 &
FAKE_PID=$!
exec 3>"$CONTROL"
wait_ready "the fake radio" grep -q '^ready' "$HOME_DIR/fake.out" || fail "fakeradio did not start"
"$BIN" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"
has_frequency() { call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow frequency 2>/dev/null | grep -q "$1"; }
echo "dial 7010.0" >&3
wait_for 0 has_frequency 7010 || fail "the program did not follow the dial"

K3='\|(MCU: |Elecraft K3)'
SHEET='\|Frequency$'
sheet_open() { SHEET_ID="$(xdotool search --onlyvisible --name '^Frequency$' 2>/dev/null | head -1)"; [ -n "$SHEET_ID" ]; }
sheet_closed() { ! sheet_open; }
# What reached the radio since line $1 of its log, without the polls and the
# reads the K3 window makes as it opens (versions, keyer speed).
sent_since() {
  tail -n +"$(($1 + 1))" "$LOG" | grep -v -E '^(IS|MD\$|FA|FB|NB|TB|LK|LK\$|IC|DS|TQ|BW|BW\$|FR|AI|K3|RV[A-Z]|KS|OM|#.*)$' | tr '\n' ' '
}
# entry text expected: the sheet opened, the text typed, OK, and the commands the radio got.
entry() {
  local from
  from="$(wc -l <"$LOG")"
  wait_for 0 reader press "$K3" 'QRG…' || fail "no QRG… button: $(reader windows)"
  wait_for 0 sheet_open || fail "the frequency sheet did not open"
  wait_focus "$SHEET_ID" && xdotool type --clearmodifiers --delay 20 -- "$1" || fail "the sheet did not take the focus"
  wait_for 0 reader press "$SHEET" OK || fail "no OK in the sheet"
  wait_for 0 sheet_closed || fail "'$1': the sheet stayed open; the radio got: $(sent_since "$from")"
  got() { [ "$(sent_since "$from")" = "$2 " ]; }
  wait_for 10 got "$1" "$2" || fail "'$1': the radio got '$(sent_since "$from")', not '$2'"
}
entry 7025 "FA00007025000 MD3 FR0"
entry -7030 "FB00007030000 MD\$3"
entry 2 "SWT13 SWT13 FT1 FB00007027000"

# The box clicked with the mouse keeps the focus in the sheet it was clicked in.
wait_for 0 reader press "$K3" 'QRG…' || fail "no QRG… button"
wait_for 0 sheet_open || fail "the frequency sheet did not open"
box="$(reader place "$SHEET" 'with split')" || fail "no \"with split\" box"
read -r bx by bw bh <<<"$box"
xdotool mousemove $((bx + 8)) $((by + bh / 2)) click 1
split_kept() { grep -q '^CheckQrgInputWithSplit=true' "$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"; }
wait_for 0 split_kept || fail "the \"with split\" box was not kept"
wait_for 0 reader press "$SHEET" Cancel || fail "no Cancel"
wait_for 0 sheet_closed || fail "Cancel did not close the sheet"
entry 7025 "FA00007025000 MD3 SWT13 SWT13 FT1"
echo "quit" >&3
echo "1 passed, 0 failed"
