#!/usr/bin/env bash
# The real program on an X display with the file recorder open, on a
# PulseAudio server of its own with two null sinks (Radio1 at 48 kHz,
# Radio44 at 44.1 kHz). The operator plays to Radio44; then the sound server
# goes away and comes back, twice, with nobody touching the program: each
# time the recorder offers no device while the server is gone, and once it
# is back it records from Radio1's monitor and plays to Radio44 again, at
# Radio44's rate.
set -uo pipefail
BIN="$1"
READER="$2"
TEMPLATE="$3"  # the logbook template (resources/EmptyLog.sql)
source "$(dirname "$0")/x_session.sh"
skip_without pulseaudio pactl sqlite3 python3
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/operator_at_x.sh"
PULSE_DIR="$HOME_DIR/pulse"
PULSE_PID=""
export PULSE_SERVER="unix:$PULSE_DIR/pulse/native"
trap '[ -n "$PULSE_PID" ] && kill_child "$PULSE_PID" && wait "$PULSE_PID" 2>/dev/null; cleanup' EXIT

# The server as a child of this script, on a socket in the home.
start_server() {
  mkdir -p "$PULSE_DIR"
  env XDG_RUNTIME_DIR="$PULSE_DIR" HOME="$PULSE_DIR" XDG_CONFIG_HOME="$PULSE_DIR/config" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --load=module-native-protocol-unix \
    "--load=module-null-sink sink_name=Radio1 rate=48000 sink_properties=device.description=Radio1" \
    "--load=module-null-sink sink_name=Radio44 rate=44100 sink_properties=device.description=Radio44" \
    >>"$HOME_DIR/pulse.log" 2>&1 &
  PULSE_PID=$!
  wait_ready "the sound server" quiet pactl info || fail "the sound server did not start: $(tail -3 "$HOME_DIR/pulse.log")"
}
stop_server() {
  kill_child "$PULSE_PID"
  wait "$PULSE_PID" 2>/dev/null
  PULSE_PID=""
}

RECORDER='\|File Recorder$'
combos() { reader tree "$RECORDER" | sed -n 's/^combo box|//p'; }
offers() { combos | grep -qxF "$1"; }
offers_none() { ! offers "Monitor of Radio1" && ! offers "Radio1" && ! offers "Radio44"; }
back() { offers "Monitor of Radio1" && offers "Radio44" && offers "44100" && ! offers "Radio1"; }
# A pop-up of the recorder chosen as with the mouse: opened by a click on it,
# the last item taken with the keys once its list is seen open (keys before
# it reach the window behind; keys sent again could reach the next window).
choose_last() {  # the pop-up's title now
  local x y w h before
  wait_for 0 focus_window '^File Recorder$' || return 1
  read -r x y w h < <(reader place "$RECORDER" "$1") || return 1
  before="$(program_menus "$PID" | grep -c .)"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  wait_for 0 menus_open "$PID" $((before + 1)) || return 1
  xdotool key --clearmodifiers End Return
}

start_server
mkdir -p "$(dirname "$SETTINGS")"
printf '[General]\nWinAudioFileOpen=true\nHamQslUrl=http://127.0.0.1:1/x\nNetatmoApiHost=http://127.0.0.1:1\n' >"$SETTINGS"
LOGBOOK="$HOME_DIR/Documents/Tavrikon.tavl"
sqlite3 "$LOGBOOK" <"$TEMPLATE" || fail "logbook from the template"
"$BIN" "$LOGBOOK" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the file recorder" offers "Radio1" || fail "no file recorder playing to Radio1: $(reader windows)"
# The shipped country data are old: the question about them comes at every
# start and holds every window until it is answered.
answer_country_question

# Radio44 is the last output device; the first pop-up titled Radio1 is the output's.
choose_last "Radio1" || fail "no output pop-up, or its list did not open"
chosen() { offers "Radio44" && offers "44100"; }
wait_for 0 chosen || fail "Radio44 was not chosen: $(combos | tr '\n' ',')"

for round in 1 2; do
  stop_server
  wait_for 0 offers_none || fail "round $round: devices still offered without a server: $(combos | tr '\n' ',')"
  start_server
  wait_for 0 back ||
    fail "round $round: the server came back, the recorder did not follow it: $(combos | tr '\n' ',')"
done
echo "1 passed, 0 failed"
