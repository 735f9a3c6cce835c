#!/usr/bin/env bash
# The real program on an X display with an IC-705 on a fake radio and the
# weather window fed by a fake weather station on this machine. Each reading
# the station gives goes to the weather data port (a pseudo-terminal) as one
# line, but only once the radio has told that its USB-B port takes weather
# data; the port is let go again after the line.
# Arguments: program, fakeradio.
set -uo pipefail
BIN="$1"
FAKE="$2"
MODEL=IC-705-Ctrl
ADDRESS=A4
source "$(dirname "$0")/x_session.sh"
skip_without python3
in_x_session "$0" "$@"
source "$(dirname "$0")/icom_program_env.sh"

PORT_LINK="$HOME_DIR/weather-port"
WX_OUT="$HOME_DIR/weather-port.out"
WX_REQUESTS="$HOME_DIR/weather-requests"
# The first reading comes while the radio has not told its USB-B function.
READINGS='[{"WindAngle":225,"WindStrength":10,"GustStrength":20,"Temperature":15.0,"Rain":0,"sum_rain_24":0.5,"Humidity":80,"Pressure":1013.2},
           {"WindAngle":90,"WindStrength":3,"GustStrength":5,"Temperature":-12,"Rain":1.3,"sum_rain_24":2.54,"Humidity":100}]'
python3 "$(dirname "$0")/weather_station_fake.py" --port "$PORT_LINK" --out "$WX_OUT" --requests "$WX_REQUESTS" \
  --readings "$READINGS" >"$HOME_DIR/station.out" 2>&1 &
STATION_PID=$!
trap 'kill_child "$STATION_PID"; cleanup' EXIT
wait_ready "the weather station" grep -q '^ready' "$HOME_DIR/station.out" || fail "the weather station did not start"
STATION_PORT="$(awk '/^ready/ {print $2}' "$HOME_DIR/station.out")"

icom_program_env "WeatherPortName_705=$PORT_LINK" "NetatmoApiHost=http://127.0.0.1:$STATION_PORT" \
  NetatmoAccessTokenNew=token WinNetAtmoWeatherWasOpen=true \
  HamQslUrl=http://127.0.0.1:1/solar101sc.php HamQthXmlHost=http://127.0.0.1:1 QrzXmlHost=http://127.0.0.1:1 \
  ClublogApiBase=http://127.0.0.1:1
export QT_QPA_PLATFORM=xcb XDG_CACHE_HOME="$HOME_DIR/.cache"
start_fake_radio --full IC-705 --log "$LOG"

"$BIN" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"
find_window() { xdotool search --onlyvisible --name '^IC-705 Control$' >/dev/null 2>&1; }
wait_for 20 find_window || fail "no IC-705 control window: $(tail -5 "$HOME_DIR/program.log")"

served() { [ "$(grep -c . "$WX_REQUESTS" 2>/dev/null)" -ge "$1" ]; }
wait_for 0 served 1 || fail "the weather window asked the station for nothing"
# The radio tells that its USB-B port takes weather data (setting 01 33 at 3).
echo "send FE FE E0 $ADDRESS 1A 05 01 33 03 FD" >&3
# The next reading comes a minute later; by then the first one was taken.
wait_for 120 served 2 || fail "no second reading was asked for"
LINE=$'090/002g003t010r005p010P...h00b.....\r\n'
line_written() { printf '%s' "$LINE" | cmp -s - "$WX_OUT"; }
wait_for 0 line_written || fail "the port got $(od -c "$WX_OUT" 2>/dev/null | head -5), not the second reading's line alone"
holds_port() {
  local fd
  for fd in /proc/"$PID"/fd/*; do
    [ "$(readlink "$fd")" = "$(readlink "$PORT_LINK")" ] && return 0
  done
  return 1
}
let_go() { ! holds_port; }
wait_for 0 let_go || fail "the program kept the weather port open after the line"
echo "quit" >&3
echo "1 passed, 0 failed"
