#!/usr/bin/env bash
# Installs what the build, the tests and the program need (Debian 12).
# Idempotent: packages already present are not fetched again.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-websockets-dev qt6-multimedia-dev
  qt6-charts-dev qt6-connectivity-dev qt6-speech-dev qt6-declarative-dev qt6-svg-dev
  libqt6sql6-sqlite qt6-qpa-plugins
  libsqlite3-dev sqlite3 zlib1g-dev libminizip-dev libpugixml-dev libplist-dev
  qtkeychain-qt6-dev libhidapi-dev libsndfile1-dev libsoxr-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  hamradio-files libhamlib-dev
  libplist-utils
  python3 xvfb dbus libglib2.0-bin tzdata
  gstreamer1.0-plugins-good gstreamer1.0-libav xplanet-images
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
