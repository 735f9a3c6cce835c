#!/usr/bin/env bash
# Hamlib's rigctl (an independent CAT controller) drives our fake radios:
# it sets frequency, mode and PTT and reads them back. A fake that answers
# Hamlib as the real radio would is a fair stand-in in our own tests.
set -uo pipefail
FAKE="$1"
for tool in rigctl; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool not found"
    exit 0
  fi
done
source "$(dirname "$0")/../support/script_env.sh"
DIR="$(mktemp -d)"
PID=""
cleanup() { [ -n "$PID" ] && kill_child "$PID" && wait "$PID" 2>/dev/null; rm -rf "$DIR"; }
trap cleanup EXIT
mkfifo "$DIR/ctl"
passed=0
failed=0

# protocol, Hamlib model, serial speed
check() {
  local protocol="$1" model="$2" speed="$3"
  "$FAKE" --protocol "$protocol" --link "$DIR/$protocol" --state "$DIR/$protocol.json" --control "$DIR/ctl" \
    >"$DIR/$protocol.out" 2>&1 &
  PID=$!
  wait_ready "the fake $protocol radio" grep -q '^ready' "$DIR/$protocol.out"
  local out
  out="$(timeout 300 rigctl -m "$model" -r "$DIR/$protocol" -s "$speed" F 7025000 f T 1 t T 0 t 2>&1)"
  local lines
  lines="$(printf '%s\n' "$out" | grep -E '^[0-9]+$' | tr '\n' ' ')"
  # The fake writes its state after it has answered: waited for, not read once.
  unkeyed() { grep -q '"ptt":false' "$DIR/$protocol.json" 2>/dev/null; }
  if [ "$lines" = "7025000 1 0 " ] && wait_for 0 unkeyed; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $protocol with Hamlib model $model: got '$lines'"
    printf '%s\n' "$out" | tail -5
  fi
  kill_child "$PID"
  wait "$PID" 2>/dev/null
  PID=""
}

check civ 3073 115200
check kenwood 2014 9600
check k3 2029 38400
check ft991 1035 38400
check ft857 1022 9600
check ft847 1001 57600
check orion 16008 57600
check omni7 16011 57600

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
