# Sourced first by the scripts that run the real program on an X display.
# in_x_session "$0" "$@": prints "skipped" and ends the script when a tool is
# missing; otherwise runs the script again on a display of its own
# (tests/support/xvfb.sh; screen $X_SCREEN,
# 1920x1200 unless set) with a D-Bus session of its own, and returns there.
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_env.sh"
in_x_session() {
  local tool
  for tool in Xvfb xdotool xwininfo dbus-run-session gdbus; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool not found"
      exit 0
    fi
  done
  if [ -z "${TVK_INSIDE_X:-}" ]; then
    TVK_INSIDE_X=1 exec bash "$(dirname "${BASH_SOURCE[0]}")/../support/xvfb.sh" -s "${X_SCREEN:-1920x1200}x24" \
      bash "$TVK_SESSION_BUS" -- bash "$@"
  fi
}

# Says "skipped" and ends the script where no accessibility bus can start
# (the screen reader reads the windows over it).
skip_without_accessibility_bus() {
  if [ ! -e /usr/share/dbus-1/services/org.a11y.Bus.service ]; then
    echo "skipped: no accessibility bus (at-spi2-core)"
    exit 0
  fi
}
