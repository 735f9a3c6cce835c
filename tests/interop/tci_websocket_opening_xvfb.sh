#!/usr/bin/env bash
# The real program on an X display with a TCI radio behind a WebSocket on
# 127.0.0.1. A radio whose opening reply names both offered sub-protocols
# (a server chooses one at most) is refused: the program lets the TCP
# connection go at once rather than wait on it, and nothing is polled. Next
# start, against python3-websockets as the radio: the opening offers "chat,
# superchat" in this order, "chat" is chosen, the driver polls, a binary
# message is skipped and the text one after it sets the frequency.
set -uo pipefail
BIN="$1"
TEMPLATE="$2"
source "$(dirname "$0")/x_session.sh"
skip_without python3 sqlite3 openbox
# The Debian peer may sit with the system's python only.
PEER_PY=""
for py in python3 /usr/bin/python3; do
  if "$py" -c 'import websockets' 2>/dev/null; then PEER_PY="$py"; break; fi
done
[ -n "$PEER_PY" ] || { echo "skipped: python3-websockets not found"; exit 0; }
# A loopback of its own: no other program on this computer meets its ports.
if [ -z "${TVK_OWN_NETNS:-}" ] && unshare -rn true 2>/dev/null; then
  exec env TVK_OWN_NETNS=1 unshare -rn bash -c 'ip link set lo up 2>/dev/null; exec bash "$@"' _ "$0" "$@"
fi
in_x_session "$0" "$@"

HOME_DIR="$(mktemp -d)"
PID=""
PEER=""
OPENBOX_PID=""
cleanup() {
  for p in $PID $PEER $OPENBOX_PID; do kill_child "$p" && wait "$p" 2>/dev/null; done
  rm -rf "$HOME_DIR"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  echo "--- radio:"; tail -20 "$HOME_DIR/radio.log" 2>/dev/null
  echo "--- program:"; tail -20 "$HOME_DIR/program.log" 2>/dev/null
  exit 1
}
export HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" XDG_DATA_HOME="$HOME_DIR/.local/share" \
       XDG_DOCUMENTS_DIR="$HOME_DIR/Documents" XDG_RUNTIME_DIR="$HOME_DIR/run" QT_QPA_PLATFORM=xcb \
       QT_FORCE_STDERR_LOGGING=1
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Tavrikon" "$HOME_DIR/Documents" && chmod 700 "$XDG_RUNTIME_DIR"
LOGBOOK="$HOME_DIR/Documents/Tavrikon.tavl"
sqlite3 "$LOGBOOK" < "$TEMPLATE" || fail "logbook from the template"
PORT="$(free_port)"
[ -n "$PORT" ] || fail "no free port"
printf '[General]\nTrxUseCat=true\nTrxName=Expert El. TCI\nTrxManufacturer=Expert Electronics\n' \
  > "$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"
printf 'TrxInterfaceIndex=4\nTrxTcpHost=127.0.0.1\nTrxTcpPort=%s\n' "$PORT" >> "$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"

openbox >"$HOME_DIR/openbox.log" 2>&1 &
OPENBOX_PID=$!

start_radio() {  # refuse / serve
  : > "$HOME_DIR/radio.log"
  "$PEER_PY" "$(dirname "$0")/websocket_radio.py" "$1" "$PORT" "$HOME_DIR/radio.log" >>"$HOME_DIR/peer.out" 2>&1 &
  PEER=$!
  wait_ready "radio ($1)" grep -q '^ready' "$HOME_DIR/radio.log" || fail "the radio ($1) did not start"
}
call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
start_program() {
  "$BIN" "$LOGBOOK" >>"$HOME_DIR/program.log" 2>&1 &
  PID=$!
  wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"
}
stop_program() {
  kill_child "$PID"
  wait "$PID" 2>/dev/null
  PID=""
}
in_log() { grep -q "$1" "$HOME_DIR/radio.log"; }

# ---- the refused opening: the connection is let go, nothing is polled.
start_radio refuse
start_program
wait_for 0 in_log '^replied' || fail "no opening request reached the radio"
in_log '^protocols chat, superchat$' || fail "the opening did not offer chat, superchat in this order"
wait_for 0 in_log '^closed by client' || fail "the program kept the refused connection open"
grep -q 'NewWebSocket Error: ' "$HOME_DIR/program.log" || fail "the refused opening was not logged"
stop_program
kill_child "$PEER"; wait "$PEER" 2>/dev/null

# ---- next start, a real WebSocket server: the poll flows, binary is skipped.
start_radio serve
start_program
wait_for 0 in_log "^open protocols chat, superchat chosen chat$" || fail "no opening with chat chosen"
wait_for 0 in_log "^sent binary" || fail "the driver did not poll"
frequency() { call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow frequency 2>/dev/null; }
polls() { grep -c "^got 'VFO:0,0;'" "$HOME_DIR/radio.log"; }
# Polls are answered in order: two more after the binary one, it has been read.
more_polls() { [ "$(polls)" -ge 3 ]; }
wait_for 0 more_polls || fail "the polls stopped"
case "$(frequency)" in *3512.345*) fail "a binary message was taken as text" ;; esac
text_taken() { frequency | grep -q '7012.345'; }
wait_for 0 text_taken || fail "the text message after the binary one was not delivered: $(frequency)"
echo "ok: a refused opening let go, the next start polls a real WebSocket server and skips binary messages"
