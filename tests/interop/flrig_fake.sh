#!/usr/bin/env bash
# flrig (a rig-control program other loggers talk to) drives our fake IC-7300
# on a pseudo-terminal under Xvfb; its XML-RPC interface on 127.0.0.1 reads
# the fake back: the dial turned on the fake, frequency, mode and PTT set
# through flrig arrive at the fake.
set -uo pipefail
FAKE="$1"
for tool in flrig Xvfb python3 setsid; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool not found"
    exit 0
  fi
done
source "$(dirname "$0")/../support/script_env.sh"
DIR="$(mktemp -d)"
FAKE_PID=""
FLRIG_PID=""
cleanup() {
  # The group is ours while its leader is a child of this shell.
  if [ -n "$FLRIG_PID" ] && child_alive "$FLRIG_PID"; then
    # flrig first: its display then ends too.
    kill $(pgrep -g "$FLRIG_PID" -x flrig) 2>/dev/null
    for _ in $(seq 1 50); do child_alive "$FLRIG_PID" || break; sleep 0.1; done
    child_alive "$FLRIG_PID" && kill -- "-$FLRIG_PID" 2>/dev/null
    wait "$FLRIG_PID" 2>/dev/null
  fi
  [ -n "$FAKE_PID" ] && kill_child "$FAKE_PID" && wait "$FAKE_PID" 2>/dev/null
  rm -rf "$DIR"
}
trap cleanup EXIT
mkfifo "$DIR/ctl"

"$FAKE" --protocol civ --state "$DIR/state.json" --control "$DIR/ctl" >"$DIR/fake.out" 2>&1 &
FAKE_PID=$!
wait_ready "the fake radio" grep -q '^ready' "$DIR/fake.out"
PTY="$(awk '/^ready/ {print $2}' "$DIR/fake.out")"
[ -n "$PTY" ] || { echo "FAILED: the fake radio did not start"; exit 1; }

# flrig cannot report a port of its own choosing.
PORT="$(free_port)"
mkdir -p "$DIR/flrig"
printf '; FLTK preferences file format 1.0\n; vendor: w1hkj.com\n; application: flrig\nxcvr_name:IC-7300\nxml_port:%s\nxmlport:%s\n' \
  "$PORT" "$PORT" >"$DIR/flrig/flrig.prefs"
printf '; FLTK preferences file format 1.0\n; vendor: w1hkj.com\n; application: IC-7300\nversion:1.4.7\nxcvr_serial_port:%s\ncomm_baudrate:8\ncivadr:148\nptt_via_cat:1\nxmlport:%s\n' \
  "$PTY" "$PORT" >"$DIR/flrig/IC-7300.prefs"

# Its own process group, so that Xvfb and flrig end together.
setsid bash "$(dirname "$0")/../support/xvfb.sh" flrig --config-dir "$DIR/flrig/" >"$DIR/flrig.out" 2>&1 &
FLRIG_PID=$!

python3 - "$PORT" "$DIR/state.json" "$DIR/ctl" "$TVK_WAIT_FLOOR" <<'EOF'
import json, socket, sys, time, xmlrpc.client

port, state_file, control, floor = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])
failures = []

# Deadlines are generous: a loaded machine may need many times the usual.
def wait_for(what, check, seconds=floor):
    end = time.time() + seconds
    last = None
    while time.time() < end:
        try:
            last = check()
            if last is True:
                return True
        except (OSError, xmlrpc.client.Error) as e:
            last = e
        time.sleep(0.2)
    failures.append(f"{what} (last: {last})")
    return False

def state():
    with open(state_file) as f:
        return json.load(f)

def up():
    socket.create_connection(("127.0.0.1", port), timeout=1).close()
    return True

started = time.time()
if not wait_for("flrig's XML-RPC port opens", up):
    print("FAILED:", failures)
    sys.exit(1)
print(f"flrig opened its port in {time.time() - started:.1f} s")
rig = xmlrpc.client.ServerProxy(f"http://127.0.0.1:{port}")
wait_for("flrig names the IC-7300", lambda: rig.rig.get_xcvr() == "IC-7300")
wait_for("flrig reads the fake's dial", lambda: rig.rig.get_vfoA() == "14074000")
with open(control, "w") as c:
    c.write("dial 7012.3\n")
wait_for("flrig follows the dial turned on the fake", lambda: rig.rig.get_vfoA() == "7012300")
rig.rig.set_vfoA(10120500.0)
wait_for("flrig sets the fake's frequency", lambda: state()["freqA"] == 10120.5)
rig.rig.set_mode("CW")
wait_for("flrig sets CW on the fake", lambda: state()["mode"] == 3)
rig.rig.set_ptt(1)
wait_for("flrig keys the fake", lambda: state()["ptt"] is True)
rig.rig.set_ptt(0)
wait_for("flrig unkeys the fake", lambda: state()["ptt"] is False)
for f in failures:
    print("FAILED:", f)
print(f"{7 - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
EOF
