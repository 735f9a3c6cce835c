#!/usr/bin/env bash
# Real instances on an X display (Xvfb with openbox), each with its own home
# and session bus, share one sync folder for the synced logbook:
# - A stops in the middle of writing its own journal with a change still to
#   hand over: it starts again, mends its journal, and B gets the change.
# - A third computer's journal holds forged lines (a purge and a setting
#   stamped in the year 5138, a QSO two days ahead, a jumping sequence
#   number): nothing the user did not make changes, the refusal is said once
#   per instance, the real lines around them arrive.
# - That computer empties the synced logbook: nothing goes and nothing more
#   of it arrives until the user answers; "Keep Everything Here" goes on.
# - B's home folder is copied to a third instance C: C stops writing B's
#   journal and asks for a new id; with it, C's change reaches A and B.
# - Every instance ends within 5 s of SIGTERM, also with a question open.
set -uo pipefail
BIN="$1"
source "$(dirname "$0")/x_session.sh"
for tool in sqlite3 python3 openbox; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool not found"
    exit 0
  fi
done
in_x_session "$0" "$@"

source "$(dirname "$0")/synced_instances.sh"
# What the instances log is read here.
export QT_QPA_PLATFORM=xcb QT_FORCE_STDERR_LOGGING=1
openbox >"$ROOT/openbox.log" 2>&1 &
EXTRA_PIDS+=($!)
disown
note() { echo "$SECONDS s: $*"; }
answers() { call "$1" --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || fail "instance $1 does not answer"; }
calls() { sql "$1" "select group_concat(callsign, ' ') from (select callsign from logbook order by callsign)"; }

# Waits (generously) until every named instance holds exactly these calls.
holds() {  # "calls in order", names...
  local want="$1"; shift
  local n
  for n in "$@"; do
    for _ in $(seq 1 1200); do [ "$(calls "$n")" = "$want" ] && break; sleep 0.1; done
    [ "$(calls "$n")" = "$want" ] || fail "$n holds '$(calls "$n")', not '$want'"
  done
}
says() {  # name, text, [times]: waits until the instance's output holds the line that often
  local times="${3:-1}"
  for _ in $(seq 1 1200); do
    [ "$(grep -c -- "$2" "$ROOT/$1/out.log" 2>/dev/null)" -ge "$times" ] && return 0
    sleep 0.1
  done
  fail "$1 never said '$2' ($times times)"
}
# The instance's question about the synced logbook: the key pressed once,
# while the question holds the focus (its other alerts, such as outdated
# reference data, are left alone), and the question's closing waited for: a
# key pressed again would reach the window under a question that is closing.
press() {  # name, key
  local w=""
  asked() { w="$(xdotool search --all --onlyvisible --pid "${PID[$1]}" --name '^Tavrikon: Synced Logbook$' 2>/dev/null | tail -1)"; [ -n "$w" ]; }
  wait_for 0 asked "$1" || fail "no question at $1"
  send_keys "$w" "$2" || fail "the question at $1 did not take the focus"
  answered() { ! xdotool search --all --onlyvisible --pid "${PID[$1]}" --name '^Tavrikon: Synced Logbook$' 2>/dev/null | grep -qx "$w"; }
  wait_for 0 answered "$1" || fail "the question at $1 stayed after $2"
}

# A journal line as another computer writes it: JSON, tab, CRC-32.
line() {  # seq, clock in ms, computer, kind, [key, [fields as JSON]]
  python3 - "$@" <<'PY'
import json, sys, zlib
seq, ms, who, kind = int(float(sys.argv[1])), int(float(sys.argv[2])), sys.argv[3], sys.argv[4]
o = {"seq": seq, "hlc": [ms, 0, who], "kind": kind}
if len(sys.argv) > 5: o["key"] = sys.argv[5]
if len(sys.argv) > 6: o["fields"] = json.loads(sys.argv[6])
j = json.dumps(o, separators=(",", ":")).encode()
sys.stdout.buffer.write(j + b"\t" + format(zlib.crc32(j), "08x").encode() + b"\n")
PY
}
uuid() { python3 -c 'import uuid; print(uuid.uuid4())'; }
now_ms() { python3 -c 'import time; print(int(time.time() * 1000))'; }
qso() { printf '{"callsign":"%s","band":"20m","mode":"CW","qrg":14025.0,"datetime":"2024-06-01 10:%02d:00"}' "$1" "$2"; }

start_instance A
start_instance B
note "A and B up"
log_qso A JA1AAA 14025.0 CW
log_qso B DL1BBB 7025.0 CW
holds "DL1BBB JA1AAA" A B

note "first QSOs on both"
# 1. A stops in the middle of an append, its change still in the outbox.
stop_instance A
U="$(uuid)"
sql A "insert into logbook (callsign, band, mode, datetime, uuid) values ('TORN1', '20m', 'CW', '2024-06-01 11:00:00', '$U')" >/dev/null
[ "$(sql A "select count(*) from sync_outbox")" -ge 1 ] || fail "the change is not in A's outbox"
printf '{"seq":3,"hlc":[17' >> "$SHARED/journal-computer-A.tvkj"
start_instance A
holds "DL1BBB JA1AAA TORN1" A B
says A "ended in a part line"
[ "$(tail -c 1 "$SHARED/journal-computer-A.tvkj" | od -An -c | tr -d ' ')" = '\n' ] || fail "A's journal still ends in a part line"
grep -q "did not write" "$ROOT/A/out.log" && fail "A took its own torn line for another computer's"

note "a torn journal mended"
# 2. Forged lines in a third computer's journal.
X="$SHARED/journal-computer-X.tvkj"
{
  line 1 "$(now_ms)" computer-X qso "$(uuid)" "$(qso FORGE1 1)"
  line 2 1e14 computer-X purge
  line 2 "$(( $(now_ms) + 2 * 86400000 ))" computer-X qso "$(uuid)" "$(qso FUTURE 2)"
  line 2 1e14 computer-X kv mycall '{"type":"text","value":"DL0BAD"}'
  line 9e15 "$(now_ms)" computer-X qso "$(uuid)" "$(qso JUMPED 3)"
  line 2 "$(now_ms)" computer-X qso "$(uuid)" "$(qso FORGE2 4)"
} > "$X.part" && mv "$X.part" "$X"
holds "DL1BBB FORGE1 FORGE2 JA1AAA TORN1" A B
for n in A B; do
  says "$n" "journal-computer-X.tvkj: 3 lines stamped more than a day ahead of this computer's clock and 1 lines whose sequence numbers jump were refused"
  [ "$(grep -c "journal-computer-X.tvkj:.*were refused" "$ROOT/$n/out.log")" = 1 ] || fail "$n said the refusal more than once"
  [ -z "$(sql "$n" "select value from kv where key = 'mycall'")" ] || fail "a forged setting reached $n"
  [ "$(sql "$n" "select hlc >> 16 < $(( $(now_ms) + 86400000 )) from sync_clock")" = 1 ] || fail "$n took over a forged clock"
  answers "$n"
done

note "forged lines refused"
# 3. That computer empties the synced logbook: asked first.
{
  line 3 "$(now_ms)" computer-X purge
  line 4 "$(now_ms)" computer-X qso "$(uuid)" "$(qso AFTER 5)"
} >> "$X"
for n in A B; do says "$n" "Computer computer-X emptied the synced logbook"; answers "$n"; done
sleep 6  # a replay poll more: nothing moves while the question is open
holds "DL1BBB FORGE1 FORGE2 JA1AAA TORN1" A B
press A Return  # "Keep Everything Here" is the default
press B Return
holds "AFTER DL1BBB FORGE1 FORGE2 JA1AAA TORN1" A B

note "a purge waited for the answer"
# 4. B's home folder copied to C: the same computer id twice.
stop_instance B
cp -a "$ROOT/B" "$ROOT/C"
rm -f "$ROOT/C/out.log"
start_instance B
start_instance C
note "B and C up"
log_qso B OK1COPY 14030.0 CW
note "B logged"
says C "holds changes this computer did not write"
note "C asks"
answers C
log_qso C SP1NEWID 14035.0 CW
sleep 1
grep -q SP1NEWID "$SHARED/journal-computer-B.tvkj" && fail "C went on writing B's journal"
[ "$(grep -c "holds changes this computer did not write" "$ROOT/C/out.log")" = 1 ] || fail "C asked more than once"
note "C logged"
press C Return  # "New Id"
holds "AFTER DL1BBB FORGE1 FORGE2 JA1AAA OK1COPY SP1NEWID TORN1" A B C
grep -q "did not write" "$ROOT/A/out.log" "$ROOT/B/out.log" && fail "A or B took C's id for its own"

note "a copied home took a new id"
# 5. Quit with a question open, and without.
line 5 "$(now_ms)" computer-X purge >> "$X"
says A "Computer computer-X emptied the synced logbook" 2
stop_instance A
stop_instance B
stop_instance C
echo "5 passed, 0 failed"
