# Sourced first by the scripts that run the real program on an X display.
# in_x_session "$0" "$@": prints "skipped" and ends the script when a tool is
# missing; otherwise runs the script again inside Xvfb (screen $X_SCREEN,
# 1920x1200 unless set) with a D-Bus session of its own, and returns there.
in_x_session() {
  local tool
  for tool in xvfb-run xdotool xwininfo dbus-run-session gdbus; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool not found"
      exit 0
    fi
  done
  if [ -z "${TVK_INSIDE_X:-}" ]; then
    TVK_INSIDE_X=1 exec xvfb-run -a -s "-screen 0 ${X_SCREEN:-1920x1200}x24" dbus-run-session -- bash "$@"
  fi
}
