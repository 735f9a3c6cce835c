#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tavrikon.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$ROOT/scripts/setup.sh"
bash "$ROOT/scripts/build.sh"
exec "${TAVRIKON_BUILD_DIR:-$ROOT/build}/bin/tavrikon" "$@"
