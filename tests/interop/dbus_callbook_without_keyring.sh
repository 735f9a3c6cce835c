#!/usr/bin/env bash
# The real program on a private session bus that has no Secret Service: a
# callbook is set up with a password left Base64-encoded in the settings by
# an older version. Setting the call sign over D-Bus starts callbook lookups,
# which ask the credential store; the program keeps running, the password
# leaves the settings file and that file is the user's only.
set -uo pipefail
source "$(dirname "$0")/../support/script_env.sh"
BIN="$1"
for tool in dbus-daemon dbus-run-session gdbus; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool not found"
    exit 0
  fi
done
if [ -z "${TVK_INSIDE_BUS:-}" ]; then
  CONF="$(mktemp)"
  # A session bus with no service folders: nothing can be activated on it.
  cat > "$CONF" <<'XML'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
XML
  TVK_INSIDE_BUS=1 dbus-run-session --config-file="$CONF" -- bash "$0" "$@"
  RC=$?
  rm -f "$CONF"
  exit $RC
fi

HOME_DIR="$(mktemp -d)"
trap 'kill_child "$PID"; wait "$PID" 2>/dev/null; rm -rf "$HOME_DIR"' EXIT
export HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" XDG_DATA_HOME="$HOME_DIR/.local/share" \
       XDG_DOCUMENTS_DIR="$HOME_DIR/Documents" XDG_RUNTIME_DIR="$HOME_DIR/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Tavrikon" && chmod 700 "$XDG_RUNTIME_DIR"
CONF_FILE="$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"
# QRZ with its side panel open; nothing listens on port 9 of this machine.
cat > "$CONF_FILE" <<'INI'
[General]
Drawer_is_open=true
XML_Source_Index=1
QrzUserName=N0CALL
QrzPassword=c2VjcmV0LXBhc3N3b3Jk
QrzXmlHost=http://127.0.0.1:9
INI
chmod 644 "$CONF_FILE"

fail() { echo "FAILED: $*"; exit 1; }
[ "$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets)" = "(false,)" ] \
  || fail "a Secret Service is on the test bus"

"$BIN" >"$HOME_DIR/out.log" 2>&1 &
PID=$!

call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
set_prop() { call --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow "$1" "$2"; }
ping() { call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; }

wait_ready "the program" ping || fail "the program did not come up"

# Each call sign starts a lookup after a second of quiet.
set_prop callsign "<'DL1ABC'>" >/dev/null || fail "set callsign"
sleep 2.5
set_prop callsign "<'W1AW'>" >/dev/null || fail "set callsign again"
sleep 2.5
kill -0 "$PID" 2>/dev/null || { cat "$HOME_DIR/out.log"; fail "the program ended"; }
ping || fail "the program does not answer"

password_gone() { ! grep -q "QrzPassword" "$CONF_FILE"; }
wait_for 0 password_gone || fail "the password is still in the settings file"
owner_only() { [ "$(stat -c %a "$CONF_FILE")" = "600" ]; }
wait_for 0 owner_only || fail "the settings file has mode $(stat -c %a "$CONF_FILE")"
echo "1 passed, 0 failed"
