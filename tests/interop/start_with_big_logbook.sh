#!/usr/bin/env bash
# A logbook named on the command line, started again and again from a fresh
# home: each start answers over D-Bus within 2 s, as the main-thread
# watchdog counts (the time its main thread waited for a processor on a
# loaded machine left out: a wait for the logbook's locks, which could hang
# for the gate's 15 s, counts whole), and puts the logbook in use in about
# the time a start with an empty home takes. Arguments after the template:
# SIZE[:STARTS[:SECONDS]], the logbook's QSOs, how many starts (10 unless
# given) and the first answer's limit when it is not 2 s.
set -uo pipefail
BIN="$1"
TEMPLATE="$2"  # the logbook template (resources/EmptyLog.sql)
shift 2
SIZES=("${@:-10000 100000:20}")
STARTS="${TVK_BIG_START_RUNS:-}"
ANSWER_LIMIT="${TVK_BIG_START_ANSWER_LIMIT:-2}"
for tool in dbus-run-session gdbus sqlite3; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool not found"
    exit 0
  fi
done
# On an X display of its own: the window's menus are made and counted there.
if [ -z "${TVK_INSIDE_BUS:-}" ]; then
  TVK_INSIDE_BUS=1 exec bash "$(dirname "$0")/../support/xvfb.sh" -- \
    bash "$(dirname "$0")/../support/session_bus.sh" -- bash "$0" "$BIN" "$TEMPLATE" "$@"
fi

source "$(dirname "$0")/../support/script_env.sh"
WORK="$(mktemp -d)"
PID=""
trap '[ -n "$PID" ] && kill_child "$PID"; [ -n "$PID" ] && wait "$PID" 2>/dev/null; rm -rf "$WORK"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

# The QSOs made by one statement (as the tests' logbook generator makes them).
make_logbook() {
  sqlite3 "$2" < "$TEMPLATE" || return 1
  sqlite3 "$2" "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN;
    WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $1 - 1)
    INSERT INTO logbook (id, date, time, callsign, band, qrg, mode, rsttx, rstrx, qsl, lotwqsl, eqsl, dxcc, cq,
      itu, cnt, state, note, locator, manager, qslindate, qsloutdate, datetime, iota, satname, satmode,
      satrxband, power, dxccadif, name, qth, prefix, county, clublog, arrlcredit, user_1, user_2, user_3,
      user_4, credits, iotacredits)
    SELECT i + 1, strftime('%Y-%m-%d', 631152000 + i * 600, 'unixepoch'), strftime('%H%M', 631152000 + i * 600, 'unixepoch'),
      substr('DLJAKAWAG0F5I2EAOHSMPAVKZLLUPY', i % 15 * 2 + 1, 2) || (i % 10) || char(65 + i / 10 % 26)
        || char(65 + i / 260 % 26) || char(65 + i * 7 % 26),
      substr('20m40m80m15m10m', (i / 3) % 5 * 3 + 1, 3), 14000 + i % 350, trim(substr('CW  SSB FT8 RTTY', (i / 7) % 4 * 4 + 1, 4)),
      '599', '599', substr('WRYNQ', i % 5 + 1, 1), substr('WYNL', i % 4 + 1, 1), substr('WRYN', (i / 3) % 4 + 1, 1),
      'DL', '14', '28', 'Eu', '', '', 'JO30AA', '', '', '', strftime('%Y-%m-%d %H:%M:%S', 631152000 + i * 600, 'unixepoch'),
      '', '', '', '', '100', 230, 'Hans', 'Koeln', '', '', substr('WXYN', (i / 7) % 4 + 1, 1), 0, '', '', '', '', '', ''
    FROM n;
    COMMIT;
    INSERT INTO prefs (entry, value) VALUES ('mycall', 'DL1TVK'), ('mylocator', 'JO30AA');" >/dev/null
}

call() { gdbus call --session --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"; }
# A property is read on the main thread (a ping is answered without it).
pinged() { call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow callsign >/dev/null 2>&1; }

set_prop() { call --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow "$1" "$2"; }
station_heading() {
  local h
  h="$(call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow headingToStation 2>/dev/null |
    sed -E -e "s/^\(<'?//" -e "s/'?>,\)$//")"
  [ -n "$h" ] && [ "$h" -ge 0 ] 2>/dev/null
}

# Nanoseconds the process's main thread has waited for a processor (the
# scheduler's own count), empty where the system keeps none.
processor_wait() {
  local f
  read -r _ f _ <"/proc/$1/task/$1/schedstat" 2>/dev/null && echo "$f"
}
# The first answer, and the main thread's wait for a processor read just
# before the ping that got it (what came after is not left out).
WAITED=""
answered() {
  WAITED="$(processor_wait "$PID")"
  pinged
}

# wait_for in finer steps than its 0.1 s: the starts timed here take
# a few tenths of a second.
soon() {
  local end=$((SECONDS + TVK_WAIT_FLOOR))
  while [ "$SECONDS" -lt "$end" ]; do
    "$@" && return 0
    sleep 0.02
  done
  return 1
}
# The heading to the station: with a logbook it must come from the
# logbook's own locator; an empty home has none, its first answer will do.
heading_read() {
  if [ -n "$1" ]; then
    station_heading
  else
    call --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow headingToStation >/dev/null 2>&1
  fi
}

# Starts the program in a fresh home (with the file, when given) and
# answers the seconds until the user has it in use: it answers over D-Bus,
# the station's call and locator are set and the heading to it read (with a
# file: from the logbook's own locator). Both starts make the same calls.
START_SECONDS=""
ANSWER_SECONDS=""  # until the first answer over D-Bus, also with a file
OWN_SECONDS=""     # the same less the main thread's wait for a processor
start_once() {
  local home="$WORK/home" started
  rm -rf "$home"
  mkdir -p "$home/Documents" "$home/run" && chmod 700 "$home/run"
  local log=""
  if [ -n "$1" ]; then
    # Inside the documents folder (WAL) and outside it (rollback journal) in turn.
    if [ "$2" = wal ]; then log="$home/Documents/Big.tavl"; else log="$home/Big.tavl"; fi
    cp "$1" "$log" || return 1
  fi
  started="$EPOCHREALTIME"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" \
    XDG_DOCUMENTS_DIR="$home/Documents" XDG_RUNTIME_DIR="$home/run" QT_QPA_PLATFORM=xcb \
    "$BIN" ${log:+"$log"} >"$WORK/out.txt" 2>&1 &
  PID=$!
  soon answered || { echo "no answer over D-Bus"; return 1; }
  START_SECONDS="$(awk -v s="$started" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.2f", e - s }')"
  ANSWER_SECONDS="$START_SECONDS"
  OWN_SECONDS="$(awk -v t="$START_SECONDS" -v w="${WAITED:-0}" 'BEGIN { printf "%.2f", t - w / 1e9 }')"
  # The logbook is in use once its own locator gives the heading to a
  # station (the window keeps answering meanwhile: the watchdog says so).
  set_prop locator "<'PM95TQ'>" >/dev/null && set_prop callsign "<'JA1XYZ'>" >/dev/null || {
    echo "call and locator not set"
    return 1
  }
  soon heading_read "$log" || { echo "no heading to the station: the logbook's locator is not known"; return 1; }
  START_SECONDS="$(awk -v s="$started" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.2f", e - s }')"
  kill_child "$PID"
  wait "$PID" 2>/dev/null
  PID=""
}

# What an empty home takes on this machine now: a logbook may take 4 s more
# than three times that to come into use (a loaded machine stretches both;
# a wait for the gate's time-out takes 15 s).
start_once "" "" || fail "the program did not come up in an empty home"
BASE="$START_SECONDS"
for again in 2 3; do
  start_once "" "" || fail "the program did not come up in an empty home"
  awk -v a="$START_SECONDS" -v b="$BASE" 'BEGIN { exit !(a < b) }' && BASE="$START_SECONDS"
done
LIMIT="${TVK_BIG_START_LIMIT:-$(awk -v b="$BASE" 'BEGIN { printf "%.2f", 4 + 3 * b }')}"
# Without the scheduler's count the whole time is the program's.
[ -n "$(processor_wait $$)" ] || echo "no processor wait kept here: the first answers are timed whole"
echo "empty home: $BASE s; in use within $LIMIT s, first answer within $ANSWER_LIMIT s"

for entry in ${SIZES[@]}; do
  IFS=: read -r size starts limit <<<"$entry"
  starts="${STARTS:-${starts:-10}}"
  limit="${limit:-$ANSWER_LIMIT}"
  make_logbook "$size" "$WORK/template-$size.tavl" || fail "a logbook of $size QSOs"
  times=""
  answers=""
  owns=""
  empties=""
  empty_answers=""
  for run in $(seq 1 "$starts"); do
    mode=rollback
    [ $((run % 2)) -eq 0 ] && mode=wal
    # For the bench: an empty home's start beside each, in the same minutes.
    if [ -n "${TVK_BIG_START_BESIDE:-}" ]; then
      start_once "" "" || fail "the program did not come up in an empty home"
      empties="$empties $START_SECONDS"
      empty_answers="$empty_answers $ANSWER_SECONDS"
    fi
    start_once "$WORK/template-$size.tavl" "$mode" || fail "$size QSOs ($mode), start $run: $(tail -5 "$WORK/out.txt")"
    times="$times $START_SECONDS"
    answers="$answers $ANSWER_SECONDS"
    owns="$owns $OWN_SECONDS"
    awk -v t="$OWN_SECONDS" -v l="$limit" 'BEGIN { exit !(t <= l) }' ||
      fail "$size QSOs ($mode), start $run answered after $ANSWER_SECONDS s, $OWN_SECONDS s of them its own (limit $limit s)"
    awk -v t="$START_SECONDS" -v l="$LIMIT" 'BEGIN { exit !(t <= l) }' ||
      fail "$size QSOs ($mode), start $run had the logbook in use after $START_SECONDS s (limit $LIMIT s): $(grep -m3 'Hänger\|Lock order' "$WORK/out.txt")"
  done
  echo "$size QSOs:$times s"
  echo "$size QSOs first answer:$answers s"
  echo "$size QSOs first answer, own time:$owns s"
  [ -z "$empties" ] || echo "$size QSOs empty home:$empties s"
  [ -z "$empty_answers" ] || echo "$size QSOs empty home first answer:$empty_answers s"
  rm -f "$WORK/template-$size.tavl"
done
echo "1 passed, 0 failed"
