# Sourced, after in_x_session, by the scripts that run the real program
# ($BIN) in a home of their own and read it through the screen reader
# ($READER): the home ($ROOT) is removed when the script ends, with the
# program ($PID) and openbox ($OPENBOX_PID) stopped. A script may define
# fail_details to say more of what it saw when it fails.
ROOT="$(mktemp -d)"
PID=""
cleanup() {
  [ -n "$PID" ] && kill_child "$PID" && wait "$PID" 2>/dev/null
  [ -n "${OPENBOX_PID:-}" ] && kill_child "$OPENBOX_PID"
  rm -rf "$ROOT"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*"
  echo "windows: $("$READER" windows 2>/dev/null | tr '\n' ' ')"
  if declare -F fail_details >/dev/null; then fail_details; fi
  tail -n 20 "$ROOT/out.log"
  exit 1
}
reader() { "$READER" "$@"; }

export HOME="$ROOT" XDG_CONFIG_HOME="$ROOT/.config" XDG_DATA_HOME="$ROOT/.local/share" XDG_CACHE_HOME="$ROOT/.cache" \
  XDG_RUNTIME_DIR="$ROOT/run" XDG_DOCUMENTS_DIR="$ROOT/Documents" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mkdir -p "$XDG_CONFIG_HOME/Tavrikon" "$ROOT/Documents" "$ROOT/run" && chmod 700 "$ROOT/run"
