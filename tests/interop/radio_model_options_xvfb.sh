#!/usr/bin/env bash
# The real program on an X display (Xvfb with openbox), its preferences read
# over the accessibility bus: an FT-991 whose PSK choice was stored for an
# FTdx10 (its third item, "PSK", which the FT-991 list lacks). The radio
# page shows no PSK choice rather than the first item, and leaves what is
# stored alone; the RTTY choice the FT-991 list holds shows as stored. The
# window opens on the Radio 1 page it was left on.
set -uo pipefail
BIN="$1"
READER="$2"
TEMPLATE="$3"  # the logbook template (resources/EmptyLog.sql)
MODEL=none
ADDRESS=00
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/icom_program_env.sh"
icom_program_env
CONF="$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"
printf '[General]\nTrxUseCat=false\nTrxManufacturer=Yaesu\nTrxName=FT-991\nFT-950PskModeIdx=2\nFT-950RttyModeIdx=1\nWinPrefsLastUsedTabIdx=9\n' >"$CONF"
printf '%s\n' HamQslUrl=http://127.0.0.1:1/solar101sc.php NetatmoApiHost=http://127.0.0.1:1 \
  HamQthXmlHost=http://127.0.0.1:1 QrzXmlHost=http://127.0.0.1:1 ClublogApiBase=http://127.0.0.1:1 >>"$CONF"
export XDG_CACHE_HOME="$HOME_DIR/.cache" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
openbox >"$HOME_DIR/openbox.log" 2>&1 &
OPENBOX_PID=$!
trap 'kill_child "$OPENBOX_PID"; cleanup' EXIT
reader() { "$READER" "$@"; }
MAIN='^frame\|.*\.tavl$'
PREFS='\|Preferences$'

new_logbook
"$BIN" "$LOGBOOK" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow \
  --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"
wait_ready "the logging window's menus" bash -c "'$READER' tree '$MAIN' | grep -q '^menu item|Preferences...$'" ||
  fail "no Preferences item in the menus: $(reader windows)"
reader menu "$MAIN" 'Preferences...' || fail "the Preferences item could not be chosen"
# The choice a model option shows: the combo box (and its list) just before its label.
shown_for() { reader tree "$PREFS" | grep -B2 -x "label|$1" | sed -n 's/^combo box|//p' | head -1; }
page_ready() { reader tree "$PREFS" | grep -qx 'label|PSK:'; }
wait_ready "the radio page's model options" page_ready || fail "no PSK option for the FT-991: $(reader windows)"
[ "$(shown_for RTTY:)" = "FSK-R" ] || fail "the stored RTTY choice shows as \"$(shown_for RTTY:)\""
# An empty choice is read out under its label's name.
case "$(shown_for PSK:)" in "" | "PSK:") ;; *) false ;; esac || fail "the FT-991 shows the PSK choice \"$(shown_for PSK:)\" for the FTdx10's \"PSK\""
grep -qx 'FT-950PskModeIdx=2' "$CONF" || fail "opening the preferences rewrote the PSK choice: $(grep PskMode "$CONF")"
child_alive "$PID" || fail "the program ended: $(tail -5 "$HOME_DIR/program.log")"
echo "1 passed, 0 failed"
