#!/usr/bin/env bash
# Builds the game and starts it: the desktop window when there is a display,
# otherwise a short headless session.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
match3_install_packages
match3_build release

bin=build/release
desktop="$bin/hosts/desktop/match3_desktop"
headless="$bin/hosts/headless/main/match3_headless"
if [ -x "$desktop" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$desktop" "$@"
fi
if [ -x "$desktop" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset), so the window cannot open."
  echo "For pictures without a display: $headless --screenshot shot.png"
  echo "Running a short headless session instead."
else
  echo "The desktop host is not built; running a short headless session instead."
fi
exec "$headless" --seconds 5 "$@"
