# Sourced by the start benches: a folder of their own, and with BUSY=1 a
# disk kept busy by synced writes into it while they run; both go at exit.
busy_disk_start() {
  DISK="$(mktemp -d)"
  DD=""
  trap '[ -n "$DD" ] && kill "$DD" 2>/dev/null; rm -rf "$DISK"' EXIT
  if [ "$BUSY" = 1 ]; then
    (while :; do dd if=/dev/zero of="$DISK/busy" bs=1M count=64 conv=fsync status=none; done) &
    DD=$!
  fi
}
