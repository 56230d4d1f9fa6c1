#!/usr/bin/env bash
# Builds the game and starts it: the desktop window when there is a display,
# otherwise a short headless session.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
match3_install_packages
match3_build release

bin=build/release
if [ -x "$bin/hosts/desktop/match3_desktop" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$bin/hosts/desktop/match3_desktop" "$@"
fi
if [ -x "$bin/hosts/desktop/match3_desktop" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset)."
  echo "For pictures without a display run: $bin/hosts/headless/main/match3_headless --screenshot shot.png"
fi
echo "The desktop host is not built yet; running a short headless session instead."
exec "$bin/hosts/headless/main/match3_headless" --seconds 5 "$@"
