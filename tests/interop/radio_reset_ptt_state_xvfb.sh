#!/usr/bin/env bash
# The real program with a fake IC-7300 and the Commander-compatible server
# for WSJT-X: a client keys the radio, then the operator resets radio 1 from
# the Transceiver menu. The radio is unkeyed and the client, asking, is told
# it no longer transmits (the rebuilt radio reports only changes from
# receiving, so the old one's last word was all the server had).
set -uo pipefail
BIN="$1"
FAKE="$2"
READER="$3"
TEMPLATE="$4"
MODEL=IC-7300
ADDRESS=94
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3
skip_without_accessibility_bus
in_x_session "$0" "$@"
source "$(dirname "$0")/icom_program_env.sh"
CMDR_PORT="$(free_port)"
icom_program_env TrxPttForFldigiIdx=1 UdbWsjtCat=true "UdpWsjtCatPort=$CMDR_PORT" \
  HamQslUrl=http://127.0.0.1:1/solar101sc.php NetatmoApiHost=http://127.0.0.1:1 \
  HamQthXmlHost=http://127.0.0.1:1 QrzXmlHost=http://127.0.0.1:1 ClublogApiBase=http://127.0.0.1:1
export XDG_CACHE_HOME="$HOME_DIR/.cache" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
reader() { "$READER" "$@"; }
MAIN='^frame\|.*\.tavl$'
state() { cat "$STATE" 2>/dev/null; }

new_logbook
start_fake_radio --log "$LOG"
"$BIN" "$LOGBOOK" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"
wait_for 0 reader press '^alert' 'Maybe later' >/dev/null 2>&1 || fail "no country-data note: $(reader windows)"

cmdr_listens() { bash -c "exec 4<>/dev/tcp/127.0.0.1/$CMDR_PORT" 2>/dev/null; }
wait_for 0 cmdr_listens || fail "the Commander-compatible server does not listen"
exec 4<>"/dev/tcp/127.0.0.1/$CMDR_PORT" || fail "no link to the Commander-compatible server"
# What the server tells this client of the transmitter now.
ANSWER=""
told() {
  ANSWER=""
  printf '<command:9>CmdSendTx<parameters:0>' >&4
  IFS= read -r -t 5 -d '' ANSWER <&4
  [ "$ANSWER" = "<CmdTX:$((${#1}))>$1" ]
}
printf '<command:5>CmdTX<parameters:0>' >&4
wait_for 0 grep -q '"ptt":true' "$STATE" || fail "CmdTX did not key the radio: $(state)"
wait_for 0 told ON || fail "the client that keyed is told '$ANSWER' while the radio transmits"

reset_chosen() { reader menu "$MAIN" 'Reset Radio 1' >/dev/null 2>&1; }
wait_for 0 reset_chosen || fail "no Reset Radio 1 in the Transceiver menu"
# Asked on until both hold (a client silent for long while it keys is let
# go by the server): the radio receives, and the client is told so.
told_receiving() { told OFF && grep -q '"ptt":false' "$STATE"; }
wait_for 0 told_receiving || fail "after radio 1 was reset the client is told '$ANSWER': $(state)"
exec 4>&-
echo "1 passed, 0 failed"
