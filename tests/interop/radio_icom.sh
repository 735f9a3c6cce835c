#!/usr/bin/env bash
# The real program follows a radio: started on a private session bus with
# settings for an IC-7300 on a serial link that does not exist yet (the
# radio is switched off), then a fake IC-7300 appears on that link. The
# D-Bus frequency of the logging window follows the fake's dial (also of a
# radio that dies and is back on its link at once), VFO B and
# split set over D-Bus reach the fake. A script that keys over D-Bus and
# leaves the bus leaves the radio unkeyed; so does a Commander client that
# keyed and disconnected; and SIGTERM while a client holds it keyed.
set -uo pipefail
BIN="$1"
FAKE="$2"
# Optional: a full-control model ("IC-9700-Ctrl" …) and its CI-V address.
MODEL="${3:-IC-7300}"
ADDRESS="${4:-94}"
FULL_ARGS=()
[ "$MODEL" != "${MODEL%-Ctrl}" ] && FULL_ARGS=(--full "${MODEL%-Ctrl}")
for tool in dbus-run-session gdbus; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool not found"
    exit 0
  fi
done
if [ -z "${TVK_INSIDE_BUS:-}" ]; then
  TVK_INSIDE_BUS=1 exec bash "$(dirname "$0")/../support/session_bus.sh" -- bash "$0" "$@"
fi

source "$(dirname "$0")/icom_program_env.sh"
CMDR_PORT="$(free_port)"
icom_program_env TrxPttForFldigiIdx=1 TrxCmdrStart=true "TrxCmdrPort=$CMDR_PORT"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

get_prop() { call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow "$1" 2>/dev/null; }
set_prop() { call --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow "$1" "$2"; }
state() { cat "$STATE" 2>/dev/null; }

"$BIN" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"

# The radio is switched on: its link appears.
radio_on() {
  "$FAKE" --protocol civ --address "$ADDRESS" "${FULL_ARGS[@]}" --link "$CAT_LINK" --state "$STATE" --control "$CONTROL" --log "$LOG" \
    >"$HOME_DIR/fake.out" 2>&1 &
  FAKE_PID=$!
  exec 3>"$CONTROL"
  wait_ready "the fake radio" grep -q '^ready' "$HOME_DIR/fake.out" || fail "fakeradio did not start"
}
radio_on

has_frequency() { get_prop frequency | grep -q "$1"; }
wait_for 15 has_frequency "14074" || fail "frequency did not follow the radio: $(get_prop frequency)"
echo "dial 7030.5" >&3
wait_for 6 has_frequency "7030.5" || fail "frequency did not follow the dial: $(get_prop frequency)"

# The radio dies and another is on its link at once, before a round of the
# port list could see the link missing: the new one is followed.
kill -KILL "$FAKE_PID"
wait "$FAKE_PID" 2>/dev/null
exec 3>&-
rm -f "$CONTROL" && mkfifo "$CONTROL"
radio_on
echo "dial 3550" >&3
wait_for 20 has_frequency "3550" || fail "a radio back on its link at once was not followed: $(get_prop frequency)"

set_prop txFrequency_B "<7031.5>" >/dev/null || fail "set txFrequency_B"
wait_for 5 bash -c "grep -q '\"freqB\":7031.5' '$STATE'" || fail "VFO B did not reach the radio: $(state)"
call --method org.tavrikon.Tavrikon.MainWindow.setSplitOn >/dev/null || fail "setSplitOn"
wait_for 5 bash -c "grep -q '\"split\":true' '$STATE'" || fail "split did not reach the radio: $(state)"

unkeyed() { grep -q '"ptt":false' "$STATE"; }
# gdbus leaves the bus as soon as txOn is answered: the transmitter is not
# left keyed (the unkey follows at once, often within the same send tick).
call --method org.tavrikon.Tavrikon.MainWindow.txOn >/dev/null || fail "txOn"
# A later change to the radio leaves after any key request still waiting:
# once the radio has it, whatever the script keyed has reached it too.
set_prop txFrequency_B "<7032.5>" >/dev/null || fail "set txFrequency_B"
wait_for 5 bash -c "grep -q '\"freqB\":7032.5' '$STATE'" || fail "VFO B did not reach the radio: $(state)"
wait_for 20 unkeyed || fail "a script that left the bus left the radio keyed: $(state)"

# A Commander client (bash's own socket) keys and goes away.
cmdr_tx() { printf '<command:5>CmdTX<parameters:0>' >&4; }
exec 4<>"/dev/tcp/127.0.0.1/$CMDR_PORT" || fail "the Commander-compatible server does not listen"
cmdr_tx
wait_for 20 bash -c "grep -q '\"ptt\":true' '$STATE'" || fail "CmdTX did not key the radio: $(state)"
exec 4>&-
wait_for 20 unkeyed || fail "a client that went left the radio keyed: $(state)"

# Two clients of the radio: one keys, the other sends CmdRX. The radio
# receives, and the one that keyed is not told it transmits.
exec 4<>"/dev/tcp/127.0.0.1/$CMDR_PORT" || fail "the Commander-compatible server does not listen"
exec 7<>"/dev/tcp/127.0.0.1/$CMDR_PORT" || fail "the Commander-compatible server does not listen"
cmdr_tx
wait_for 20 bash -c "grep -q '\"ptt\":true' '$STATE'" || fail "CmdTX did not key the radio: $(state)"
printf '<command:5>CmdRX<parameters:0>' >&7
wait_for 20 unkeyed || fail "the other client's CmdRX left the radio keyed: $(state)"
ANSWER=""
printf '<command:9>CmdSendTx<parameters:0>' >&4
IFS= read -r -t 5 -d '' ANSWER <&4
[ "$ANSWER" = "<CmdTX:3>OFF" ] || fail "the client that keyed is told '$ANSWER' while the radio receives"
exec 4>&- 7>&-

# Keyed by a client that stays, then the program is told to end.
exec 4<>"/dev/tcp/127.0.0.1/$CMDR_PORT" || fail "the Commander-compatible server does not listen"
cmdr_tx
wait_for 20 bash -c "grep -q '\"ptt\":true' '$STATE'" || fail "CmdTX did not key the radio: $(state)"
kill_child -TERM "$PID"
wait "$PID"
PID=""
wait_for 20 unkeyed || fail "quitting left the radio keyed: $(state)"
exec 4>&-
echo "quit" >&3
echo "1 passed, 0 failed"
