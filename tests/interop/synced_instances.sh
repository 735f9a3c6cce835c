# Sourced by the scripts that run instances of the program on one synced
# logbook folder: each instance has its own home and session bus under
# $ROOT/<name> (its output in out.log there), all share $SHARED. Sourcing
# makes both; at the end the instances (and the processes in EXTRA_PIDS) are
# killed and $ROOT removed (kept with TVK_KEEP=1).
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_env.sh"
ROOT="$(mktemp -d)"
SHARED="$ROOT/shared"
mkdir -p "$SHARED"
declare -A PID START
EXTRA_PIDS=()
end_instances() {
  local n
  # The instances are not children of this shell: known by number and start time.
  for n in "${!PID[@]}"; do kill_started -9 "${PID[$n]}" "${START[$n]:-}"; done
  kill_child -9 "${EXTRA_PIDS[@]}"
  sleep 0.2
  [ -n "${TVK_KEEP:-}" ] || rm -rf "$ROOT"
}
trap end_instances EXIT

fail() {
  local log
  echo "FAILED: $*"
  for log in "$ROOT"/*/out.log; do echo "--- $log"; tail -20 "$log" 2>/dev/null; done
  exit 1
}

# SIGTERM, and the process is gone within 5 s.
stop_instance() {
  local p="${PID[$1]:-}" start="${START[$1]:-}"
  [ -n "$p" ] || return 0
  kill_started -TERM "$p" "$start"
  for _ in $(seq 1 50); do running_as "$p" "$start" || break; sleep 0.1; done
  PID[$1]=""
  if running_as "$p" "$start"; then
    kill_started -9 "$p" "$start"
    fail "instance $1 did not end within 5 s of SIGTERM"
  fi
}

store() { echo "$ROOT/$1/.local/share/Tavrikon/SyncedLogbook.sqlite"; }

start_instance() {  # name
  local name="$1" home="$ROOT/$1"
  mkdir -p "$home/.config/Tavrikon" "$home/Documents" "$home/run" && chmod 700 "$home/run"
  if [ ! -f "$home/.config/Tavrikon/Tavrikon.conf" ]; then
    cat > "$home/.config/Tavrikon/Tavrikon.conf" <<INI
[General]
UseSyncedLogbook=true
SyncedLogbookFolder=$SHARED
SyncedLogbookComputerId=computer-$name
INI
  fi
  rm -f "$home/bus" "$home/pid"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" \
    XDG_DOCUMENTS_DIR="$home/Documents" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" TVK_BIN="$BIN" TVK_HOME="$home" \
    bash "$TVK_SESSION_BUS" -- bash -c 'echo "$DBUS_SESSION_BUS_ADDRESS" > "$TVK_HOME/bus"; echo $$ > "$TVK_HOME/pid"; exec "$TVK_BIN"' \
    >>"$home/out.log" 2>&1 &
  wait_for 0 test -s "$home/pid" -a -s "$home/bus" || fail "instance $name: no session bus"
  PID[$name]="$(cat "$home/pid")"
  START[$name]="$(proc_started "${PID[$name]}")"
  # Up once it answers on its bus (a busy machine may take long).
  wait_ready "instance $name" call "$name" --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 ||
    fail "instance $name did not start"
}

call() {  # name, gdbus arguments...
  local name="$1"; shift
  gdbus call --address "$(cat "$ROOT/$name/bus")" --dest org.tavrikon.Tavrikon --object-path /MainWindow "$@"
}

sql() { sqlite3 -cmd ".timeout 10000" "$(store "$1")" "$2" 2>/dev/null; }
dump() { sql "$1" "select uuid||'|'||callsign||'|'||band||'|'||mode||'|'||ifnull(name,'') from logbook order by uuid"; }

log_qso() {  # name, call, frequency (kHz), mode
  local n="$1"
  call "$n" --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow callsign "<'$2'>" >/dev/null \
    || fail "set callsign at $n"
  call "$n" --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow frequency "<$3>" >/dev/null \
    || fail "set frequency at $n"
  call "$n" --method org.freedesktop.DBus.Properties.Set org.tavrikon.Tavrikon.MainWindow mode "<'$4'>" >/dev/null \
    || fail "set mode at $n"
  # The entry takes the values on its own turn and then looks the call up:
  # wait until it shows them and knows the country (or has stored the QSO
  # already).
  stored_at() { dump "$n" | grep -q "|$2|"; }
  entry_has() { call "$n" --method org.freedesktop.DBus.Properties.Get org.tavrikon.Tavrikon.MainWindow "$1" 2>/dev/null | grep -q "$2"; }
  ready_to_log() { entry_has callsign "'$2'" && entry_has frequency "$3" && ! entry_has headingToCountry '<0>'; }
  entered() { stored_at "$@" || ready_to_log "$@"; }
  wait_for 0 entered "$@" || fail "the entry at $n did not take $2"
  stored_at "$@" && return 0
  call "$n" --method org.tavrikon.Tavrikon.MainWindow.logQSO >/dev/null || fail "logQSO $2 at $n"
  wait_for 0 stored_at "$@" && return 0
  dump "$n"
  fail "$2 was not stored at $n"
}
