# Sourced by the scripts that run the real program against the fake Icom
# radio: a private home, the radio settings for $MODEL at $ADDRESS on a
# link in that home, and the helpers the scripts share. Extra settings
# lines come as arguments. Sets CAT_LINK, STATE, LOG and CONTROL (the fifo).
# Sourcing makes the home; the program ($PID) and the fake ($FAKE_PID) are
# stopped and the home removed when the script ends.
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_env.sh"
HOME_DIR="$(mktemp -d)"
PID=""
FAKE_PID=""
cleanup() {
  [ -n "$PID" ] && kill_child "$PID" && wait "$PID" 2>/dev/null
  [ -n "$FAKE_PID" ] && kill_child "$FAKE_PID" && wait "$FAKE_PID" 2>/dev/null
  rm -rf "$HOME_DIR"
}
trap cleanup EXIT

icom_program_env() {
  export HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" XDG_DATA_HOME="$HOME_DIR/.local/share" \
         XDG_DOCUMENTS_DIR="$HOME_DIR/Documents" XDG_RUNTIME_DIR="$HOME_DIR/run"
  mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Tavrikon" && chmod 700 "$XDG_RUNTIME_DIR"
  CAT_LINK="$HOME_DIR/cat-link"
  STATE="$HOME_DIR/radio.json"
  LOG="$HOME_DIR/radio.log"
  CONTROL="$HOME_DIR/radio.ctl"
  mkfifo "$CONTROL"
  {
    printf '[General]\nTrxUseCat=true\nTrxName=%s\nTrxManufacturer=Icom\nTrxInterfaceIndex=0\n' "$MODEL"
    printf 'TrxSerialPort=%s\nTrxSerialBaudRate=115200\nIcomAddress=%d\n' "$CAT_LINK" "$((16#$ADDRESS))"
    local line
    for line in "$@"; do printf '%s\n' "$line"; done
  } > "$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"
}

fail() { echo "FAILED: $*"; exit 1; }

# The logbook $LOGBOOK in the home, made from the template $TEMPLATE.
new_logbook() {
  LOGBOOK="$HOME_DIR/Documents/Tavrikon.tavl"
  mkdir -p "$HOME_DIR/Documents"
  sqlite3 "$LOGBOOK" < "$TEMPLATE" || fail "logbook from the template"
}

# The fake radio ($FAKE) for $ADDRESS on the link, its control fifo on
# descriptor 3; extra arguments go to the fake.
start_fake_radio() {
  "$FAKE" --protocol civ --address "$ADDRESS" --link "$CAT_LINK" --state "$STATE" --control "$CONTROL" "$@" \
    >"$HOME_DIR/fake.out" 2>&1 &
  FAKE_PID=$!
  exec 3>"$CONTROL"
  wait_ready "the fake radio" grep -q '^ready' "$HOME_DIR/fake.out" || fail "fakeradio did not start"
}
call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }

# The radio keyed by a Commander client on $CMDR_PORT that stays connected
# (a D-Bus caller that leaves the bus is unkeyed at once), then SIGTERM to
# the program ($PID): it must end within 5 s, without an error, and leave
# the fake ($STATE) unkeyed.
keyed_then_terminated() {
  local rc
  cmdr_listens() { bash -c "exec 4<>/dev/tcp/127.0.0.1/$CMDR_PORT" 2>/dev/null; }
  wait_for 0 cmdr_listens || fail "the Commander-compatible server does not listen"
  exec 4<>"/dev/tcp/127.0.0.1/$CMDR_PORT" || fail "no link to the Commander-compatible server"
  printf '<command:5>CmdTX<parameters:0>' >&4
  wait_for 0 grep -q '"ptt":true' "$STATE" || fail "the radio was not keyed: $(cat "$STATE" 2>/dev/null)"
  kill_child -TERM "$PID"
  for _ in $(seq 1 50); do child_alive "$PID" || break; sleep 0.1; done
  if child_alive "$PID"; then
    fail "the program did not end within 5 s of SIGTERM: $(tail -5 "$HOME_DIR/program.log")"
  fi
  wait "$PID"
  rc=$?
  PID=""
  [ "$rc" = 0 ] || fail "the program ended with status $rc: $(tail -5 "$HOME_DIR/program.log")"
  wait_for 0 grep -q '"ptt":false' "$STATE" || fail "quitting left the radio keyed: $(cat "$STATE" 2>/dev/null)"
  exec 4>&-
}

# Two IC-7300-Ctrl radios at $ADDRESS: radio 1 on $CAT_LINK, radio 2 on
# $CAT_LINK_2 (its fake's pid in $FAKE_2_PID, stopped at the end); every
# server the program asks at start on a closed loopback port; under openbox,
# read through the screen reader ($READER).
two_icom_radios_under_openbox() {
  CAT_LINK_2="$HOME_DIR/cat-link-2"
  # Nothing may leave this machine.
  icom_program_env TrxUseCat_2=true TrxName_2=IC-7300-Ctrl TrxManufacturer_2=Icom TrxInterfaceIndex_2=0 \
    "TrxSerialPort_2=$CAT_LINK_2" TrxSerialBaudRate_2=115200 "IcomAddress_2=$((16#$ADDRESS))" \
    HamQslUrl=http://127.0.0.1:1/solar101sc.php NetatmoApiHost=http://127.0.0.1:1 \
    HamQthXmlHost=http://127.0.0.1:1 QrzXmlHost=http://127.0.0.1:1 ClublogApiBase=http://127.0.0.1:1
  export XDG_CACHE_HOME="$HOME_DIR/.cache" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  openbox >"$HOME_DIR/openbox.log" 2>&1 &
  OPENBOX_PID=$!
  FAKE_2_PID=""
  trap 'kill_child "$OPENBOX_PID"; [ -n "$FAKE_2_PID" ] && kill_child "$FAKE_2_PID"; cleanup' EXIT
  reader() { "$READER" "$@"; }
}
