#!/usr/bin/env bash
# The real program with a fake IC-7300 keyed by a Commander client that stays
# connected, and every window it
# keeps between runs open (the band map, which only hides when closed, the
# cluster, maps, activity maps, audio, keyer, two extra band maps …): SIGTERM
# ends it within 5 s, and the radio is unkeyed.
set -uo pipefail
BIN="$1"
FAKE="$2"
TEMPLATE="$3"  # the logbook template (resources/EmptyLog.sql)
MODEL=IC-7300
ADDRESS=94
for tool in dbus-run-session gdbus sqlite3; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool not found"
    exit 0
  fi
done
if [ -z "${TVK_INSIDE_BUS:-}" ]; then
  TVK_INSIDE_BUS=1 exec bash "$(dirname "$0")/../support/session_bus.sh" -- bash "$0" "$@"
fi

source "$(dirname "$0")/icom_program_env.sh"
WINDOWS=()
for key in WinTerminalWasOpen WinGraylineWasOpen WinCwWasOpen WinMicroHamWasOpen WinSunActivityWasOpen \
           WinBandMapWasOpen WinMapWasOpen WinDxInGraylineOpen WinContestOpen WinAudioRingOpen WinAudioFileOpen \
           WinSpot2FlexWasOpen WinSpot2SunWasOpen WinNetAtmoWeatherWasOpen Win_Activity_Skimmer_Open \
           Win_Activity_WSJT_Open Win_Activity_Qsos_Open; do
  WINDOWS+=("$key=true")
done
# Nothing may leave this machine.
CMDR_PORT="$(free_port)"
icom_program_env TrxPttForFldigiIdx=1 TrxCmdrStart=true "TrxCmdrPort=$CMDR_PORT" "${WINDOWS[@]}" NumberOfAddBandMaps=2 \
  HamQslUrl=http://127.0.0.1:1/solar101sc.php NetatmoApiHost=http://127.0.0.1:1 \
  HamQthXmlHost=http://127.0.0.1:1 QrzXmlHost=http://127.0.0.1:1 ClublogApiBase=http://127.0.0.1:1
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

new_logbook
start_fake_radio

START=$SECONDS
"$BIN" "$LOGBOOK" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_for 120 call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"
has_frequency() { call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow frequency 2>/dev/null | grep -q "$1"; }
wait_for 120 has_frequency "14074" || fail "the program did not follow the radio"
echo "up and following the radio after $((SECONDS - START)) s"

keyed_then_terminated
echo "quit" >&3
echo "1 passed, 0 failed"
