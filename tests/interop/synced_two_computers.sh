#!/usr/bin/env bash
# Two real instances on one machine, each with its own home and session bus,
# use the synced logbook over one shared folder (what a file-sync service
# would carry). They must end with the same QSOs: adds on both, edits and
# deletes on both, the same field of a QSO edited on both (the later edit
# wins, both report the conflict), different fields edited on both (both
# stay), one instance stopped while the other works, and a third computer's
# journal that arrives cut in the middle of a line and is completed later.
set -uo pipefail
BIN="$1"
for tool in dbus-run-session gdbus sqlite3 python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool not found"
    exit 0
  fi
done

source "$(dirname "$0")/synced_instances.sh"
# The instances' messages also into their out.log (the conflicts are read there).
export QT_FORCE_STDERR_LOGGING=1

# Another writer's change to the store (the store's triggers stamp it);
# the instance passes it on with its next own change.
sql_at() { sqlite3 -cmd ".timeout 10000" "$(store "$1")" "$2" >/dev/null || fail "sqlite3 at $1: $2"; }

converge() {  # expected number of QSOs, what is being checked
  local a b
  same() {
    a="$(dump A)"; b="$(dump B)"
    [ -n "$a" ] && [ "$a" = "$b" ] && [ "$(printf '%s\n' "$a" | grep -c .)" = "$1" ]
  }
  wait_for 0 same "$1" && return 0
  echo "A:"; printf '%s\n' "$a"; echo "B:"; printf '%s\n' "$b"
  fail "$2: the two logbooks differ"
}

start_instance A
start_instance B

# Adds on both.
log_qso A JA1AAA 14025.0 CW
log_qso B DL1BBB 7025.0 CW
log_qso A K1CCC 21250.0 SSB
converge 3 "adds on both"

# Edits and deletes on both, each passed on with the next own QSO.
sql_at A "update logbook set name = 'Taro' where callsign = 'JA1AAA'"
sql_at B "delete from logbook where callsign = 'K1CCC'"
log_qso A G4DDD 3525.0 CW
log_qso B F5EEE 28025.0 CW
converge 4 "edits and deletes on both"
[ "$(dump B | grep -c '|JA1AAA|.*|Taro$')" = 1 ] || fail "A's edit did not reach B"
dump A | grep -q '|K1CCC|' && fail "B's delete did not reach A"

# The same QSO edited on both: the later edit wins everywhere.
sql_at A "update logbook set name = 'Hans' where callsign = 'DL1BBB'"
sleep 0.2
sql_at B "update logbook set name = 'Gerd' where callsign = 'DL1BBB'"
log_qso A OK1FFF 14030.0 CW
log_qso B SP1GGG 14035.0 CW
converge 6 "the same QSO edited on both"
[ "$(dump A | grep -c '|DL1BBB|.*|Gerd$')" = 1 ] || fail "the later edit did not win at A"

# Both knew of the other's edit only afterwards: each lists the conflict.
# The line is written once the replay that met it is stored, so the stores
# can agree a moment before it is there.
conflict_reported() { grep -q 'field name changed here and on computer .*kept "Gerd", replaced "Hans"' "$ROOT/$1/out.log"; }
for n in A B; do
  wait_for 0 conflict_reported "$n" || fail "the conflict over DL1BBB's name is not reported at $n"
done

# Different fields of one QSO edited on both: both changes stay on both.
sql_at A "update logbook set qth = 'Tokyo' where callsign = 'JA1AAA'"
sql_at B "update logbook set rstrx = '579' where callsign = 'JA1AAA'"
log_qso A HB9KKK 14032.0 CW
log_qso B OE1LLL 14033.0 CW
converge 8 "different fields of one QSO edited on both"
fields_of() { sql "$1" "select ifnull(qth,'')||'|'||ifnull(rstrx,'')||'|'||ifnull(name,'') from logbook where callsign = 'JA1AAA'"; }
for n in A B; do
  wait_for 0 test "$(fields_of $n)" = "Tokyo|579|Taro" || fail "JA1AAA at $n: $(fields_of $n), not both edits"
done

# One instance stopped, changes made on the other, restarted.
stop_instance B
log_qso A VK2HHH 14040.0 CW
sql_at A "update logbook set name = 'Bruce' where callsign = 'VK2HHH'"
log_qso A ZL1III 14045.0 CW
start_instance B
converge 10 "one instance stopped and restarted"
[ "$(dump B | grep -c '|VK2HHH|.*|Bruce$')" = 1 ] || fail "the edit made while B was stopped did not reach B"

# A third computer's journal arrives cut in the middle of a line.
python3 - "$SHARED" "$SHARED/journal-computer-A.tvkj" "$ROOT/rest-of-C" <<'PY' || fail "writing the third journal"
import json, sys, uuid, zlib, time
shared, sample, rest = sys.argv[1], sys.argv[2], sys.argv[3]
# The program's own lines carry the CRC this script must compute: check it.
first = open(sample, 'rb').readline().rstrip(b'\n')
body, crc = first.rsplit(b'\t', 1)
assert format(zlib.crc32(body), '08x') == crc.decode(), "journal CRC differs from CRC-32"
ms = int(time.time() * 1000)
line = json.dumps({"seq": 1, "hlc": [ms, 0, "computer-C"], "kind": "qso", "key": str(uuid.uuid4()),
                   "fields": {"callsign": "EA1JJJ", "band": "20m", "mode": "CW", "qrg": 14050.0,
                              "datetime": "2024-06-01 10:00:00", "name": "Pepe"}},
                  separators=(',', ':')).encode()
whole = line + b'\t' + format(zlib.crc32(line), '08x').encode() + b'\n'
with open(shared + '/journal-computer-C.tvkj', 'wb') as f:
    f.write(whole[: len(whole) // 2])
open(rest, 'wb').write(whole[len(whole) // 2:])
PY
sleep 7  # longer than the replay poll
dump A | grep -q '|EA1JJJ|' && fail "a half line was applied at A"
dump B | grep -q '|EA1JJJ|' && fail "a half line was applied at B"
cat "$ROOT/rest-of-C" >> "$SHARED/journal-computer-C.tvkj"
converge 11 "a journal completed after arriving cut"

echo "7 passed, 0 failed"
