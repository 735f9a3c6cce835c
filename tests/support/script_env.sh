# Sourced by the test scripts: the same zone, language and fonts on every
# machine (see fonts.conf), waiting for programs, windows and answers, and
# free ports.
export TZ=UTC LC_ALL=C.UTF-8
unset LANGUAGE
if [ -d /usr/share/fonts/truetype/dejavu ]; then
  FONTCONFIG_FILE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fonts.conf"
  export FONTCONFIG_FILE
fi

# A wait for something that must come has a generous deadline (at least
# $TVK_WAIT_FLOOR seconds, 120 unless set), reached only when something is
# really wrong: a loaded machine may need many times the usual time. A short
# try that is followed by a repeat of the step (a key press that may have
# been lost) uses try_for.
TVK_WAIT_FLOOR="${TVK_WAIT_FLOOR:-120}"

# try_for seconds command...: true once the command succeeds, false after the seconds.
try_for() {
  local end=$((SECONDS + $1))
  shift
  while :; do
    "$@" && return 0
    [ "$SECONDS" -ge "$end" ] && return 1
    sleep 0.1
  done
}

# wait_for seconds command...: like try_for, with the deadline raised to the floor.
wait_for() {
  local seconds="$1"
  shift
  [ "$seconds" -lt "$TVK_WAIT_FLOOR" ] && seconds="$TVK_WAIT_FLOOR"
  try_for "$seconds" "$@"
}

# wait_ready what command...: wait_for, and says on standard error how long it took.
wait_ready() {
  local what="$1" start="$EPOCHREALTIME"
  shift
  if wait_for 0 "$@"; then
    awk -v w="$what" -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%s: ready in %.1f s\n", w, e - s }' >&2
    return 0
  fi
  echo "$what: not ready in $TVK_WAIT_FLOOR s" >&2
  return 1
}

# free_port [address...]: a port free for TCP and UDP on each address (127.0.0.1
# unless given), below the system's range of automatic ports, so that nothing
# asking for "any port" takes it before the program that is handed it binds it.
free_port() {
  python3 - "${@:-127.0.0.1}" <<'PY'
import random, socket, sys
try:
    low = int(open("/proc/sys/net/ipv4/ip_local_port_range").read().split()[0])
except (OSError, ValueError, IndexError):
    low = 32768
low = low if low > 12000 else 32768
for _ in range(500):
    port = random.randrange(10000, low)
    held = []
    try:
        for address in sys.argv[1:]:
            for kind in (socket.SOCK_STREAM, socket.SOCK_DGRAM):
                s = socket.socket(socket.AF_INET, kind)
                held.append(s)
                s.bind((address, port))
        print(port)
        break
    except OSError:
        pass
    finally:
        for s in held:
            s.close()
PY
}
# skip_without tool...: says "skipped" and ends the script when a tool is missing.
skip_without() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool not found"
      exit 0
    fi
  done
}
[ -n "${TVK_TRACE:-}" ] && set -x

# A session bus of the scripts' own, without the machine's keyring (see there).
TVK_SESSION_BUS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/session_bus.sh"

# Process numbers come round quickly on a busy machine: one saved earlier may
# by now belong to another program (another test's), which a kill would end.
# A process is signalled only while it is the one meant: a child of this
# shell, or the process of that number that started at the time seen.
# proc_started pid: the process's start time (clock ticks since boot); false when there is none.
proc_started() {
  local stat fields
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" && [ -n "$stat" ] || return 1
  read -ra fields <<<"${stat##*) }"
  echo "${fields[19]}"
}
# kill_child [-SIGNAL] pid...: signals those of the processes that are still children of this shell.
kill_child() {
  local sig=-TERM p stat fields
  case "${1:-}" in -*) sig="$1"; shift ;; esac
  for p in "$@"; do
    [ -n "$p" ] || continue
    stat="$(cat "/proc/$p/stat" 2>/dev/null)" && [ -n "$stat" ] || continue
    read -ra fields <<<"${stat##*) }"
    if [ "${fields[1]}" = "$$" ] || [ "${fields[1]}" = "$BASHPID" ]; then
      kill "$sig" "$p" 2>/dev/null
    fi
  done
}
# kill_started [-SIGNAL] pid start: signals the process if it is the one that started then (proc_started).
kill_started() {
  local sig=-TERM
  case "${1:-}" in -*) sig="$1"; shift ;; esac
  [ -n "$1" ] && [ -n "$2" ] && [ "$(proc_started "$1")" = "$2" ] && kill "$sig" "$1" 2>/dev/null
}
# running_as pid start: that process is still there.
running_as() { [ -n "$2" ] && [ "$(proc_started "$1")" = "$2" ]; }
# child_alive pid: the process is still a running child of this shell.
child_alive() {
  local stat fields
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" && [ -n "$stat" ] || return 1
  read -ra fields <<<"${stat##*) }"
  [ "${fields[0]}" != Z ] && { [ "${fields[1]}" = "$$" ] || [ "${fields[1]}" = "$BASHPID" ]; }
}
