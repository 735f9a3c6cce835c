#!/usr/bin/env bash
# The real program on an Icom radio on the network (fakeicomnet) whose
# receiver plays a 1 kHz tone, with the network audio window open (it opens
# again by itself), on a PulseAudio server of its own with two null sinks.
# The tone plays on Radio1; the operator chooses Radio44 in the window's
# output pop-up while it plays: the tone goes on there, whole.
set -uo pipefail
BIN="$1"
FAKE="$2"
TABLE="$3"
READER="$4"
TEMPLATE="$5"  # the logbook template (resources/EmptyLog.sql)
source "$(dirname "$0")/x_session.sh"
skip_without pulseaudio pactl parecord sox sqlite3 python3
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/operator_at_x.sh"
PULSE_DIR="$HOME_DIR/pulse"
PULSE_PID=""
FAKE_PID=""
export PULSE_SERVER="unix:$PULSE_DIR/pulse/native"
trap '[ -n "$FAKE_PID" ] && kill_child "$FAKE_PID" && wait "$FAKE_PID" 2>/dev/null
      [ -n "$PULSE_PID" ] && kill_child "$PULSE_PID" && wait "$PULSE_PID" 2>/dev/null; cleanup' EXIT

mkdir -p "$PULSE_DIR"
env XDG_RUNTIME_DIR="$PULSE_DIR" HOME="$PULSE_DIR" XDG_CONFIG_HOME="$PULSE_DIR/config" \
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --load=module-native-protocol-unix \
  "--load=module-null-sink sink_name=Radio1 rate=48000 sink_properties=device.description=Radio1" \
  "--load=module-null-sink sink_name=Radio44 rate=48000 sink_properties=device.description=Radio44" \
  >"$HOME_DIR/pulse.log" 2>&1 &
PULSE_PID=$!
wait_ready "the sound server" quiet pactl info || fail "the sound server did not start: $(tail -3 "$HOME_DIR/pulse.log")"

CONTROL="$HOME_DIR/radio.ctl"
mkfifo "$CONTROL"
"$FAKE" --table "$TABLE" --user op --password secret --control "$CONTROL" --log "$HOME_DIR/radio.log" \
  >"$HOME_DIR/fake.out" 2>&1 &
FAKE_PID=$!
exec 3>"$CONTROL"
wait_ready "the network radio" grep -q '^ready' "$HOME_DIR/fake.out" || fail "fakeicomnet did not start"
read -r _ CONTROL_PORT SERIAL_PORT AUDIO_PORT <"$HOME_DIR/fake.out"
mkdir -p "$(dirname "$SETTINGS")"
{
  printf '[General]\nTrxUseCat=true\nTrxName=IC-7300\nTrxManufacturer=Icom\nTrxInterfaceIndex=5\nIcomAddress=148\n'
  printf 'TrxIcomServerHost=127.0.0.2\nTrxIcomServerUserName=op\nTrxIcomServerPassword=%s\n' "$(printf secret | base64)"
  printf 'TrxIcomServeControlPort=%s\nTrxIcomServeSerialPort=%s\nTrxIcomServeAudioPort=%s\n' \
    "$CONTROL_PORT" "$SERIAL_PORT" "$AUDIO_PORT"
  printf 'WinIcomAudio_1_Open=true\nIcomServer_Rx_BufferIdx=2\n'
  printf 'HamQslUrl=http://127.0.0.1:1/x\nNetatmoApiHost=http://127.0.0.1:1\n'
} >"$SETTINGS"
LOGBOOK="$HOME_DIR/Documents/Tavrikon.tavl"
sqlite3 "$LOGBOOK" <"$TEMPLATE" || fail "logbook from the template"
"$BIN" "$LOGBOOK" >"$HOME_DIR/program.log" 2>&1 &
PID=$!

AUDIO='\|Icom Network Audio #1$'
combos() { reader tree "$AUDIO" | sed -n 's/^combo box|//p'; }
plays_to() { combos | head -1 | grep -qxF "$1"; }
wait_ready "the network audio window" plays_to "Radio1" || fail "no network audio window playing to Radio1: $(reader windows)"
answer_country_question
echo "tone 1" >&3

# The tone as it reaches a sink's monitor: two seconds recorded, its middle
# second measured (sox's RMS amplitude, and the largest step between samples:
# at 1 kHz and amplitude 0.25 no step exceeds 0.033 unless there is a gap).
TONE_RMS=0.1768
tone_on() {  # sink
  rm -f "$HOME_DIR/heard.wav"
  timeout 2 parecord -d "$1.monitor" --file-format=wav --rate=48000 --channels=2 "$HOME_DIR/heard.wav"
  sox "$HOME_DIR/heard.wav" -n trim 0.5 1 stat 2>"$HOME_DIR/stat.txt"
  awk -v want=$TONE_RMS '/^RMS +amplitude/ { rms = $3 } /^Maximum delta/ { step = $3 }
    END { exit !(rms > want * 0.9 && rms < want * 1.1 && step < 0.04) }' "$HOME_DIR/stat.txt"
}
wait_for 0 tone_on Radio1 || fail "the radio's tone does not play on Radio1: $(cat "$HOME_DIR/stat.txt")"

# Radio44, the last output device, chosen as with the mouse: the keys go
# once, when the pop-up's list is seen open.
wait_for 0 focus_window '^Icom Network Audio #1$' || fail "the network audio window did not take the focus"
read -r x y w h < <(reader place "$AUDIO" "Radio1") || fail "no output pop-up"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
wait_for 0 menus_open "$PID" 1 || fail "the output pop-up's list did not open"
xdotool key End Return
wait_for 0 plays_to "Radio44" || fail "Radio44 was not chosen: $(combos | tr '\n' ',')"
wait_for 0 tone_on Radio44 || fail "after another output was chosen the tone stopped: $(cat "$HOME_DIR/stat.txt")"
echo "quit" >&3
echo "1 passed, 0 failed"
