#!/usr/bin/env bash
# dbus-run-session for the scripts: a session bus of its own that activates
# what the machine offers (the accessibility bus above all) except a keyring.
# A desktop keyring on a fresh home has no login collection: asked for a
# password, it opens a prompt that takes the keyboard of the display, and
# every key typed into the program is lost. The program sees no Secret
# Service, as on a machine without one, whatever this machine has installed.
# Usage: session_bus.sh -- command...
set -u
[ "${1:-}" = "--" ] && shift
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
mkdir "$dir/services"
# Nor a file manager: one started to show a written file would open its
# window on the display; the program then hands the folder to xdg-open.
for name in org.freedesktop.secrets org.gnome.keyring org.freedesktop.impl.portal.Secret org.freedesktop.FileManager1; do
  printf '[D-BUS Service]\nName=%s\nExec=/bin/false\n' "$name" >"$dir/services/$name.service"
done
# The first folder that names a service wins over the standard ones.
cat >"$dir/session.conf" <<XML
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <servicedir>$dir/services</servicedir>
  <include>/usr/share/dbus-1/session.conf</include>
</busconfig>
XML
dbus-run-session --config-file="$dir/session.conf" -- "$@"
