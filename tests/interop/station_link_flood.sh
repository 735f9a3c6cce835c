#!/usr/bin/env bash
# The program's memory while a paired station floods its link with documents
# of new QSOs (station_link_flood.cpp), the real program on an X display
# of its own with a private home and bus.
#
#   station_link_flood.sh TAVRIKON STATION_LINK_FLOOD EMPTY_LOG_SQL [options]
#     --netns          the station on another computer: two network namespaces
#                      joined by a veth pair (10.77.0.1 and 10.77.0.3), removed
#                      after; needs root and ip(8). Without: both on loopback.
#     --seconds S      how long the station floods (60)
#     --qsos N         QSOs in a document (2000)
#     --documents D    distinct documents, sent in turn (0: new ones throughout)
#     --env NAME=VALUE for the program (MALLOC_ARENA_MAX=2, say)
#     --wrap "CMD"     run the program under CMD (heaptrack -o FILE, say)
#     --limit MB       exit status 1 when the peak is more than MB over the start
#
# Prints the resident size at the start, its peak while flooded and after,
# in MB (all of it, and without the pages of mapped files: the logbook is
# read through a mapping), what the station sent and what the logbook holds.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
BIN="$(realpath "$1")"
FLOOD="$(realpath "$2")"
TEMPLATE="$(realpath "$3")"
shift 3
NETNS=0 SECONDS_=60 QSOS=2000 DOCS=0 LIMIT=0 PROGRAM_ENV=() WRAP=""
while [ $# -gt 0 ]; do
  case "$1" in
    --netns) NETNS=1; shift ;;
    --seconds) SECONDS_="$2"; shift 2 ;;
    --qsos) QSOS="$2"; shift 2 ;;
    --documents) DOCS="$2"; shift 2 ;;
    --env) PROGRAM_ENV+=("$2"); shift 2 ;;
    --limit) LIMIT="$2"; shift 2 ;;
    --wrap) WRAP="$2"; shift 2 ;;
    *) echo "unknown option $1"; exit 2 ;;
  esac
done
for tool in Xvfb dbus-run-session sqlite3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool not found"; exit 0; }
done

if [ -z "${TVK_FLOOD_INSIDE:-}" ]; then
  export TVK_FLOOD_INSIDE=1
  if [ "$NETNS" = 1 ]; then
    [ "$(id -u)" = 0 ] && command -v ip >/dev/null || { echo "skipped: network namespaces need root and ip"; exit 0; }
    A="tvkflood-a-$$" B="tvkflood-b-$$"
    cleanup() { ip netns del "$A" 2>/dev/null; ip netns del "$B" 2>/dev/null; }
    trap cleanup EXIT
    ip netns add "$A" && ip netns add "$B" || exit 1
    ip link add "va$$" netns "$A" type veth peer name "vb$$" netns "$B" || exit 1
    ip -n "$A" addr add 10.77.0.1/24 dev "va$$"
    ip -n "$B" addr add 10.77.0.3/24 dev "vb$$"
    for n in "$A" "$B"; do
      ip -n "$n" link set lo up
    done
    ip -n "$A" link set "va$$" up
    ip -n "$B" link set "vb$$" up
    export TVK_FLOOD_PEER_NS="$B" TVK_FLOOD_HOME_ADDR=10.77.0.1 TVK_FLOOD_PEER_ADDR=10.77.0.3
    ip netns exec "$A" bash "$here/../support/xvfb.sh" -s 1280x1024x24 \
      bash "$here/../support/session_bus.sh" -- bash "$0" "$BIN" "$FLOOD" "$TEMPLATE" \
      --seconds "$SECONDS_" --qsos "$QSOS" --documents "$DOCS" --limit "$LIMIT" --wrap "$WRAP" \
      $(for e in "${PROGRAM_ENV[@]:-}"; do [ -n "$e" ] && printf -- '--env %s ' "$e"; done)
    exit $?
  fi
  export TVK_FLOOD_HOME_ADDR=127.0.0.1 TVK_FLOOD_PEER_ADDR=127.0.0.1
  exec bash "$here/../support/xvfb.sh" -s 1280x1024x24 \
    bash "$here/../support/session_bus.sh" -- bash "$0" "$BIN" "$FLOOD" "$TEMPLATE" \
    --seconds "$SECONDS_" --qsos "$QSOS" --documents "$DOCS" --limit "$LIMIT" --wrap "$WRAP" \
    $(for e in "${PROGRAM_ENV[@]:-}"; do [ -n "$e" ] && printf -- '--env %s ' "$e"; done)
fi

# On the display, in the program's namespace.
source "$here/../support/script_env.sh"
ROOT="$(mktemp -d)"
PIDS=()
trap 'kill_child "${PIDS[@]}"; for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null; done; rm -rf "$ROOT"' EXIT
HOME_ADDR="$TVK_FLOOD_HOME_ADDR" PEER_ADDR="$TVK_FLOOD_PEER_ADDR"
PORT="$(free_port "$HOME_ADDR")"
home="$ROOT/home"
mkdir -p "$home/.config/Tavrikon" "$home/Documents" "$home/run" && chmod 700 "$home/run"
cat > "$home/.config/Tavrikon/Tavrikon.conf" <<INI
[General]
LocalStationName=VICTIM
NetworkListenAddress=$HOME_ADDR
UdbN1mmInfoEnable=true
UdpN1mmInfoHost=$HOME_ADDR
UdpN1mmInfoPort=$PORT
UdbN1mmTavrikEnable=true
STATION2_Main.tavl=true
STATION2_Main.tavl_PairedAddress=$PEER_ADDR
INI
sqlite3 "$home/Documents/V.tavl" < "$TEMPLATE" || exit 1

env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" \
  XDG_DOCUMENTS_DIR="$home/Documents" XDG_CACHE_HOME="$home/.cache" QT_QPA_PLATFORM=xcb "${PROGRAM_ENV[@]}" \
  $WRAP "$BIN" "$home/Documents/V.tavl" >"$home/out.log" 2>&1 &
prog=$!
PIDS+=($prog)
rss() { awk '/^VmRSS/ {print $2}' "/proc/$prog/status" 2>/dev/null; }
mb() { echo "$(( $1 / 1024 ))"; }
# The start: the resident size once it has held within 1 MB for 5 s.
last=0 steady=0
for _ in $(seq 1 120); do
  sleep 1
  now="$(rss)"; [ -n "$now" ] || { echo "FAILED: the program ended"; tail -n 20 "$home/out.log"; exit 1; }
  if [ $(( now - last )) -lt 1024 ] && [ $(( last - now )) -lt 1024 ]; then steady=$((steady + 1)); else steady=0; fi
  last="$now"
  [ "$steady" -ge 5 ] && break
done
start="$last"

peer=()
[ -n "${TVK_FLOOD_PEER_NS:-}" ] && peer=(ip netns exec "$TVK_FLOOD_PEER_NS")
"${peer[@]}" "$FLOOD" --bind "$PEER_ADDR" --to "$HOME_ADDR:$PORT" --qsos "$QSOS" --seconds "$SECONDS_" \
  --documents "$DOCS" --status "$ROOT/status" 2>"$ROOT/flood.log" &
PIDS+=($!)
peak="$start"
anon() { awk '/^RssAnon/ {print $2}' "/proc/$prog/status" 2>/dev/null; }
start_anon="$(anon)" peak_anon="$(anon)"
sample() {
  local n a
  n="$(rss)"; [ -n "$n" ] && [ "$n" -gt "$peak" ] && peak="$n"
  a="$(anon)"; [ -n "$a" ] && [ "$a" -gt "$peak_anon" ] && peak_anon="$a"
}
state() { awk '{print $4}' "$ROOT/status" 2>/dev/null; }
# Until the flood is over and what came is applied (the log stops growing), then 10 s more.
deadline=$(( $(date +%s) + SECONDS_ + 600 ))
began=$(date +%s) said=0
while [ "$(state)" != done ] && [ "$(date +%s)" -lt "$deadline" ]; do
  sample
  if [ $(( $(date +%s) - began )) -ge $(( said + 10 )) ]; then
    said=$(( said + 10 ))
    echo "at ${said} s: $(mb "$(rss)") MB, not file pages $(mb "$(anon)") MB, peak so far $(mb "$peak") MB"
  fi
  sleep 0.2
done
rows() { sqlite3 -readonly "$home/Documents/V.tavl" 'select count(*) from logbook' 2>/dev/null || echo "?"; }
before=-1
while [ "$(date +%s)" -lt "$deadline" ]; do
  for _ in $(seq 1 25); do sample; sleep 0.2; done
  now_rows="$(rows)"
  [ "$now_rows" = "$before" ] && break
  before="$now_rows"
done
for _ in $(seq 1 50); do sample; sleep 0.2; done
after="$(rss)" after_anon="$(anon)"
read -r links documents bytes _ < "$ROOT/status"
echo "memory: start $(mb "$start") MB, peak $(mb "$peak") MB (+$(mb $((peak - start))) MB), after $(mb "$after") MB"
echo "of which not file pages: start $(mb "$start_anon") MB, peak $(mb "$peak_anon") MB (+$(mb $((peak_anon - start_anon))) MB), after $(mb "$after_anon") MB"
echo "station: $links link(s), $documents documents of $QSOS QSOs, $((bytes / 1024 / 1024)) MB; the logbook holds $(rows) QSOs"
grep -E "Reading paused|Link closed" "$home/out.log" | head -3
[ "$links" = 1 ] || { echo "FAILED: the program linked $links times"; exit 1; }
if [ "$LIMIT" -gt 0 ]; then
  [ $(( (peak - start) / 1024 )) -le "$LIMIT" ] || { echo "FAILED: the peak is more than $LIMIT MB over the start"; exit 1; }
  [ "$(rows)" = $(( QSOS * (DOCS > 0 ? (DOCS < documents ? DOCS : documents) : documents) )) ] \
    || { echo "FAILED: not every QSO sent was stored"; exit 1; }
  echo "1 passed, 0 failed"
fi
exit 0
