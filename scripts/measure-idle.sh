#!/usr/bin/env bash
# What the desktop game costs a laptop while the player looks at it: CPU
# seconds over a window of real time and the peak resident memory of
# match3_desktop, under a virtual X server with software GL, for each scene
# named on the command line, printed side by side.
#
#   scripts/measure-idle.sh [--seconds N] [--settle S] [--binary PATH] [LABEL=OPTIONS ...]
#
# Each LABEL=OPTIONS runs the host once with OPTIONS (for example
# "map=" for the launch, "level-1=--level 1"); the default is "launch=".
# The clock starts after S seconds of settling (3) and runs N seconds (10).
# ticks/s, drawn/s and screens/s (redrawn pixels in whole screens) are over
# the whole run. A last row measures match3_gl_floor, the same window and GL
# context with one quad drawn: what any program showing this window pays to
# the GL driver and the X server, so the game's own share is the difference.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=10
settle=3
binary=build/release/hosts/desktop/match3_desktop
floor=build/release/hosts/desktop/match3_gl_floor
scenes=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --settle) settle=$2; shift 2 ;;
    --binary) binary=$2; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *=*) scenes+=("$1"); shift ;;
    *) echo "measure-idle: unknown argument $1 (want LABEL=OPTIONS)" >&2; exit 2 ;;
  esac
done
[ ${#scenes[@]} -gt 0 ] || scenes=("launch=")
command -v xvfb-run >/dev/null || { echo "measure-idle: needs xvfb-run (apt-get install xvfb xauth)" >&2; exit 1; }
[ -x "$binary" ] || { echo "measure-idle: no $binary; build the release preset first" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# CPU ticks (user + system) of a process.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

measure() {
  local label=$1 options=$2 program=${3:-}
  local pidfile="$work/pid" log="$work/$label.log"
  rm -f "$pidfile"
  local total
  total=$(awk -v a="$settle" -v b="$seconds" 'BEGIN { print a + b + 2 }')
  local command
  if [ -n "$program" ]; then
    command=("$program" --quit-after "$total")
  else
    # shellcheck disable=SC2206
    command=("$binary" --scale 1 --quit-after "$total" --verbose $options)
  fi
  # A save folder of its own, so measuring never touches the player's progress.
  XDG_DATA_HOME="$work/data" LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy \
    xvfb-run -a -s "-screen 0 768x1136x24" \
    sh -c 'echo $$ > "$0"; exec "$@"' "$pidfile" "${command[@]}" \
    >"$log" 2>&1 &
  local runner=$!
  local waited=0
  while [ ! -s "$pidfile" ] && [ $waited -lt 100 ]; do sleep 0.1; waited=$((waited + 1)); done
  local pid
  pid=$(cat "$pidfile" 2>/dev/null || true)
  if [ -z "$pid" ]; then
    echo "measure-idle: $label did not start" >&2
    return 1
  fi
  sleep "$settle"
  local before after peak
  before=$(cpu_ticks "$pid")
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  peak=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
  wait "$runner" || { echo "measure-idle: $label exited with an error; its log:" >&2; cat "$log" >&2; }
  # The host's last line: "N frames in T s of game time, M of them drawn (S screens of pixels); ..."
  local rates
  rates=$(awk '/frames in .* of them drawn/ { for (i = 1; i <= NF; i++) { if ($(i+1) == "frames") n = $i;
            if ($(i+1) == "s") t = $i; if ($(i+1) == "of" && $(i+2) == "them") d = $i;
            if ($(i+1) == "screens") { p = $i; gsub(/\(/, "", p) } }
            if (t > 0) printf "%6.1f %6.1f %8.2f", n / t, d / t, p / t }' "$log")
  awk -v l="$label" -v t=$((after - before)) -v hz="$ticks" -v s="$seconds" -v kb="$peak" -v r="${rates:-    ?      ?        ?}" \
    'BEGIN { cpu = t / hz; printf "%-24s %8.2f s %8.1f %% %9.0f MB   %s\n", l, cpu, 100 * cpu / s, kb / 1024, r }'
}

printf "%-24s %10s %10s %12s   %s\n" "scene" "CPU" "of a core" "peak memory" "ticks/s drawn/s screens/s"
for scene in "${scenes[@]}"; do
  measure "${scene%%=*}" "${scene#*=}"
done
if [ -x "$floor" ]; then
  measure "GL window floor" "" "$floor"
else
  echo "measure-idle: no $floor, so no floor row" >&2
fi
# The same measurement of a comparable desktop board game (Debian's Gweled
# idling on its board), as the figures the game is held against.
printf "%-24s %8.2f s %8.1f %% %9.0f MB\n" "Gweled (quoted figures)" 0.07 0.7 35
