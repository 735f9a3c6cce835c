#!/usr/bin/env bash
# The real program on an X display (Xvfb with openbox) with a fake microHAM
# router behind a pseudo-terminal, reached as an operator does: the device
# window from the Keyer menu, its Config button (over the accessibility bus).
# The router names itself a microKEYER III, then on the same port a
# microKEYER II and a digiKEYER II: the settings window shows each one's own
# form, and a digiKEYER window still open when the device window is closed
# through the window manager keeps what was ticked in it.
set -uo pipefail
BIN="$1"
FAKE="$2"
READER="$3"
TEMPLATE="$4"  # the logbook template (resources/EmptyLog.sql)
MODEL=none
ADDRESS=00
source "$(dirname "$0")/x_session.sh"
skip_without sqlite3 openbox xprop
skip_without_accessibility_bus
in_x_session "$0" "$@"

source "$(dirname "$0")/icom_program_env.sh"
icom_program_env
LINK="$HOME_DIR/microham-link"
CONF="$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"
# No radio; nothing may leave this machine. The two digiKEYER boxes start
# opposite to each other, so a tick in each shows in what is stored.
printf '[General]\nTrxUseCat=false\nmicroHamPort=%s\nDK_DiddleFsk=0\nDK_PttDigi=1\n' "$LINK" >"$CONF"
printf '%s\n' HamQslUrl=http://127.0.0.1:1/solar101sc.php NetatmoApiHost=http://127.0.0.1:1 \
  HamQthXmlHost=http://127.0.0.1:1 QrzXmlHost=http://127.0.0.1:1 ClublogApiBase=http://127.0.0.1:1 >>"$CONF"
# The program's messages (a fatal one above all) go to program.log, which a
# failure shows, not only to the system log.
export XDG_CACHE_HOME="$HOME_DIR/.cache" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_FORCE_STDERR_LOGGING=1
openbox >"$HOME_DIR/openbox.log" 2>&1 &
OPENBOX_PID=$!
trap 'kill_child "$OPENBOX_PID"; cleanup' EXIT
reader() { "$READER" "$@"; }
MAIN='^frame\|.*\.tavl$'

"$FAKE" --protocol microham --product 23 --link "$LINK" --log "$LOG" --control "$CONTROL" >"$HOME_DIR/fake.out" 2>&1 &
FAKE_PID=$!
exec 3>"$CONTROL"
wait_ready "the fake router" grep -q '^ready' "$HOME_DIR/fake.out" || fail "fakeradio did not start"

new_logbook
"$BIN" "$LOGBOOK" >"$HOME_DIR/program.log" 2>&1 &
PID=$!
wait_ready "the program" call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "the program did not come up"
wait_ready "the logging window's menus" bash -c "'$READER' tree '$MAIN' | grep -q '^menu item|microHAM Device$'" ||
  fail "no microHAM item in the menus: $(reader windows)"
# The shipped country data are old: the question about them is answered
# first, so the logging window is the only window left when the device
# window and the windows it opened go.
wait_for 0 reader press '^alert' 'Maybe later' || fail "no question about the country data: $(reader windows)"
wait_for 0 bash -c "! '$READER' windows | grep -q '^alert'" || fail "the question about the country data stayed"

shown() { reader windows | grep -Eq "$1"; }
# The device window's title names the product the router reported.
device_is() { shown "\\|$1  FW Ver\\."; }
# Config is enabled once the router is connected; each press shows the
# settings window of the product reported last.
config() {
  wait_for 0 reader press "\\|$1  FW Ver\\." 'Config…' || fail "Config of \"$1\" could not be pressed: $(reader windows)"
}

reader menu "$MAIN" 'microHAM Device' || fail "the microHAM Device item could not be chosen"
wait_for 0 device_is 'Digi Keyer III' || fail "no device window for the product 23 router: $(reader windows)"
config 'Digi Keyer III'
wait_for 0 shown '\|microHAM microKEYER III$' || fail "no microKEYER III window: $(reader windows)"

# Another router on the same port: the kept window takes the microKEYER II form.
echo "product 18" >&3
wait_for 0 device_is 'microKeyer II' || fail "the device window did not see the microKEYER II: $(reader windows)"
config 'microKeyer II'
wait_for 0 shown '\|microHAM microKEYER II$' ||
  fail "the settings window kept the microKEYER III form for a microKEYER II: $(reader windows)"

echo "product 22" >&3
wait_for 0 device_is 'Digi Keyer II' || fail "the device window did not see the digiKEYER II: $(reader windows)"
config 'Digi Keyer II'
wait_for 0 shown '\|microHAM digiKEYER II$' || fail "no digiKEYER II window: $(reader windows)"
reader press '\|microHAM digiKEYER II$' 'Fsk Diddle' || fail "no Fsk Diddle box: $(reader tree '\|microHAM digiKEYER II$')"
reader press '\|microHAM digiKEYER II$' 'Ptt Digi' || fail "no Ptt Digi box"

# The device window closed through its title bar takes its settings
# windows with it; the digiKEYER window stores its boxes as it goes. The
# search needs --all: by itself it takes a window of the program OR of that
# title, and the first one is the logging window.
DEVICE="$(xdotool search --all --onlyvisible --pid "$PID" --name '^Digi Keyer II  FW Ver\.' 2>/dev/null | head -1)"
[ -n "$DEVICE" ] || fail "the device window is not on the screen"
close_window "$DEVICE" || fail "the window manager was not asked to close the device window"
settings_gone() { ! shown '\|microHAM (microKEYER|digiKEYER) II$' && ! device_is 'Digi Keyer II'; }
wait_for 0 settings_gone || fail "windows left after the device window closed: $(reader windows)"
stored() { grep -qx 'DK_DiddleFsk=1' "$CONF" && grep -qx 'DK_PttDigi=0' "$CONF"; }
wait_for 0 stored || fail "the digiKEYER window closed with the device window did not store its boxes: $(grep '^DK_' "$CONF")"
# Only the logging window ends the program: with the windows gone it still
# runs, and its menus open the device window again.
child_alive "$PID" && shown "$MAIN" || fail "the program ended with the device window: $(tail -5 "$HOME_DIR/program.log")"
reader menu "$MAIN" 'microHAM Device' || fail "the microHAM Device item could not be chosen again: $(reader windows)"
wait_for 0 device_is 'Digi Keyer II' || fail "no device window the second time: $(reader windows)"
child_alive "$PID" || fail "the program ended: $(tail -5 "$HOME_DIR/program.log")"
echo "quit" >&3
echo "1 passed, 0 failed"
