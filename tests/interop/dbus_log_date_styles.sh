#!/usr/bin/env bash
# The real program, in an Arabic locale and a zone far from UTC, logging one
# QSO over D-Bus with each log date style: the date column holds the chosen
# style of that locale (medium: day, month and year with no separator left
# hanging where the weekday was), the time and the sort key stay in Latin
# digits and in UTC.
set -uo pipefail
BIN="$1"
TEMPLATE="$2"  # the logbook template (resources/EmptyLog.sql)
for tool in dbus-run-session gdbus sqlite3; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool not found"
    exit 0
  fi
done
if [ -z "${TVK_INSIDE_BUS:-}" ]; then
  TVK_INSIDE_BUS=1 exec bash "$(dirname "$0")/../support/session_bus.sh" -- bash "$0" "$@"
fi

source "$(dirname "$0")/../support/script_env.sh"
HOME_DIR="$(mktemp -d)"
PID=""
trap '[ -n "$PID" ] && kill_child "$PID"; wait 2>/dev/null; rm -rf "$HOME_DIR"' EXIT
export HOME="$HOME_DIR" XDG_CONFIG_HOME="$HOME_DIR/.config" XDG_DATA_HOME="$HOME_DIR/.local/share" \
       XDG_DOCUMENTS_DIR="$HOME_DIR/Documents" XDG_RUNTIME_DIR="$HOME_DIR/run" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" "$HOME_DIR/Documents" "$XDG_CONFIG_HOME/Tavrikon" && chmod 700 "$XDG_RUNTIME_DIR"
fail() { echo "FAILED: $*"; exit 1; }
LOG="$HOME_DIR/Documents/Dates.tavl"
sqlite3 "$LOG" <"$TEMPLATE" || fail "logbook from the template"

call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
set_prop() { call --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow "$1" "$2" >/dev/null; }
pinged() { call --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; }
row() { sqlite3 -cmd ".timeout 5000" "$LOG" "select $2 from logbook where callsign='$1'" 2>/dev/null; }
stored() { [ -n "$(row "$1" id)" ]; }

# style index: what the date column must be (a pattern for grep -P)
declare -A want=(
  [0]='^[٠-٩]{1,2}\x{200F}?/[٠-٩]{1,2}\x{200F}?/[٠-٩]{4}$'
  [1]='^[٠-٩]{1,2} \p{Arabic}+ [٠-٩]{4}$'
  [2]='^\p{Arabic}+، [٠-٩]{1,2} \p{Arabic}+ [٠-٩]{4}$'
)
n=0
for style in 0 1 2; do
  printf '[General]\nUsedLogdateStyleIdx=%s\n' "$style" >"$XDG_CONFIG_HOME/Tavrikon/Tavrikon.conf"
  LANG=ar_EG.UTF-8 LC_ALL=ar_EG.UTF-8 TZ=America/New_York "$BIN" "$LOG" >/dev/null 2>&1 &
  PID=$!
  wait_ready "the program" pinged || fail "the program did not come up (style $style)"
  call="G4T${style}A"
  set_prop callsign "<'$call'>" || fail "set callsign"
  set_prop frequency "<14025.0>" || fail "set frequency"
  set_prop mode "<'CW'>" || fail "set mode"
  before="$(date -u +%s)"
  call --method org.tavrikon.Tavrikon.MainWindow.logQSO >/dev/null || fail "logQSO (style $style)"
  wait_for 0 stored "$call" || fail "the QSO of style $style was not stored"
  after="$(date -u +%s)"
  shown="$(row "$call" date)"
  printf '%s' "$shown" | LC_ALL=C.UTF-8 grep -qP "${want[$style]}" || fail "style $style: date column '$shown'"
  key="$(row "$call" datetime)"
  [[ "$key" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}:[0-9]{2}:[0-9]{2}$ ]] || fail "style $style: sort key '$key'"
  at="$(date -u -d "$key" +%s 2>/dev/null)"
  [ -n "$at" ] && [ "$at" -ge $((before - 61)) ] && [ "$at" -le $((after + 1)) ] || fail "style $style: '$key' is not the UTC time of the QSO"
  [[ "$(row "$call" time)" =~ ^[0-9]{4}$ ]] || fail "style $style: time column '$(row "$call" time)'"
  kill_child "$PID"
  wait "$PID" 2>/dev/null
  PID=""
  n=$((n + 1))
done
echo "$n passed, 0 failed"
