#!/usr/bin/env bash
# Builds everything and runs every test. ./test.sh --asan runs them under
# AddressSanitizer and UndefinedBehaviorSanitizer.
#
# A new compiler warning fails the build here and in CI;
# MATCH3_WARNINGS_AS_ERRORS=OFF ./test.sh lets a change in progress through.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

preset=release
if [ "${1:-}" = "--asan" ]; then
  preset=asan
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi

match3_install_packages
match3_build "$preset" -DMATCH3_WARNINGS_AS_ERRORS="${MATCH3_WARNINGS_AS_ERRORS:-ON}"

# The tests never need the user's own folders. Should one still reach for
# them, the game's writable folder, Mesa's shader cache and any settings land
# in a scratch folder that goes away with the run.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/match3-test-home-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache" XDG_CONFIG_HOME="$scratch/config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_CONFIG_HOME"

jobs=$(nproc 2>/dev/null || echo 2)
ctest --preset "$preset" -j "$jobs" --timeout 900
