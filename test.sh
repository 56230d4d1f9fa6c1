#!/usr/bin/env bash
# Builds everything and runs every test. ./test.sh --asan runs them under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh

preset=release
retry=()
if [ "${1:-}" = "--asan" ]; then
  preset=asan
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Under heavy parallel load LeakSanitizer's own tracer now and then crashes
  # at exit while Mesa's GL threads are alive ("Tracer caught signal 11"). A
  # test that fails is run once more; a real leak or error fails both runs.
  retry=(--repeat until-pass:2)
fi

match3_install_packages
match3_build "$preset"
jobs=$(nproc 2>/dev/null || echo 2)
ctest --preset "$preset" -j "$jobs" --timeout 900 "${retry[@]}"
