#!/usr/bin/env bash
# The real program on an X display (Xvfb with openbox) with an IC-7300 on
# radio 1 and another on radio 2, each on a fake radio of its own. For each
# radio in turn the Transceiver menu's "Disable TRX #n CAT" stops that
# radio's polls and takes its control window away, the other radio going
# on; "Enable TRX #n CAT" then brings the radio back: its control window
# and its polls, also from a new fake on the same link. The item's name, as
# the screen reader hears it, follows its state.
# Arguments: program, fakeradio, screenreader, logbook template.
set -uo pipefail
BIN="$1"
FAKE="$2"
READER="$3"
TEMPLATE="$4"
MODEL=IC-7300-Ctrl
ADDRESS=94
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox xprop
skip_without_accessibility_bus
X_SCREEN=2400x1300 in_x_session "$0" "$@"
source "$(dirname "$0")/icom_program_env.sh"
two_icom_radios_under_openbox
MAIN='^frame\|.*\.tavl$'
LOG_1="$LOG" LOG_2="$HOME_DIR/radio-2.log"
CONTROL_2="$HOME_DIR/radio-2.ctl"

new_logbook
start_fake_radio --full IC-7300 --log "$LOG_1"
# The fake of radio 2 (again: a new one on the same link).
start_fake_2() {
  [ -n "$FAKE_2_PID" ] && { echo "quit" >&4; wait "$FAKE_2_PID" 2>/dev/null; exec 4>&-; }
  rm -f "$CONTROL_2" "$HOME_DIR/fake-2.out" && mkfifo "$CONTROL_2"
  "$FAKE" --protocol civ --address "$ADDRESS" --full IC-7300 --link "$CAT_LINK_2" --state "$HOME_DIR/radio-2.json" \
    --log "$LOG_2" --control "$CONTROL_2" >"$HOME_DIR/fake-2.out" 2>&1 &
  FAKE_2_PID=$!
  exec 4>"$CONTROL_2"
  wait_ready "the second fake radio" grep -q '^ready' "$HOME_DIR/fake-2.out" || fail "the second fakeradio did not start"
}
start_fake_2

"$BIN" "$LOGBOOK" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"
wait_for 0 reader press '^alert' 'Maybe later' || fail "no country-data note: $(reader windows)"
control_windows() { xdotool search --onlyvisible --name '^IC-7300 Control$' 2>/dev/null | grep -c .; }
windows_are() { [ "$(control_windows)" -eq "$1" ]; }
wait_for 20 windows_are 2 || fail "not two IC-7300 control windows: $(reader windows)"

lines() { wc -l <"$1" 2>/dev/null || echo 0; }
# polled log: the radio is asked something new after this call.
polled() {
  local from
  from="$(lines "$1")"
  try_for 5 bash -c "[ \"\$(wc -l <'$1')\" -gt $from ]"
}
# still log: nothing asked of the radio for three seconds (its polls ended).
still() {
  local from
  from="$(lines "$1")"
  sleep 3
  [ "$(lines "$1")" = "$from" ]
}
items() { reader tree "$MAIN" | sed -n 's/^menu item|//p'; }
# The item of radio n has the name given, and no item has the other name.
item_named() {
  local all
  all="$(items)"
  grep -qxF -- "$2" <<<"$all" && ! grep -qxF -- "$3" <<<"$all"
}

polled "$LOG_1" || fail "radio 1 is not polled"
polled "$LOG_2" || fail "radio 2 is not polled"
for n in 2 1; do
  other=$((3 - n))
  eval "log=\$LOG_$n other_log=\$LOG_$other"
  wait_for 0 item_named "$n" "Disable TRX #$n CAT" "Enable TRX #$n CAT" ||
    fail "the item of radio $n is not named Disable: $(items | grep TRX)"
  wait_for 0 reader menu "$MAIN" "Disable TRX #$n CAT" || fail "Disable TRX #$n CAT could not be chosen"
  wait_for 20 windows_are 1 || fail "radio $n's control window stayed: $(control_windows) windows"
  wait_for 0 still "$log" || fail "radio $n is still polled after Disable"
  polled "$other_log" || fail "radio $other is no longer polled after radio $n was disabled"
  wait_for 0 item_named "$n" "Enable TRX #$n CAT" "Disable TRX #$n CAT" ||
    fail "the item of radio $n is not named Enable: $(items | grep TRX)"
  # Radio 2 comes back to a fake started anew on its link.
  [ "$n" = 2 ] && start_fake_2
  wait_for 0 reader menu "$MAIN" "Enable TRX #$n CAT" || fail "Enable TRX #$n CAT could not be chosen"
  wait_for 20 windows_are 2 || fail "radio $n's control window did not come back: $(control_windows) windows"
  wait_for 0 polled "$log" || fail "radio $n is not polled again after Enable: $(tail -5 "$HOME_DIR/program.log")"
  polled "$other_log" || fail "radio $other is no longer polled after radio $n came back"
done
echo "quit" >&3
echo "quit" >&4
echo "1 passed, 0 failed"
