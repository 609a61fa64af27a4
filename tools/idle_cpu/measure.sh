#!/usr/bin/env bash
# Idle CPU of the game under Xvfb: CPU ticks (1/100 s, utime + stime from /proc/PID/stat) over a
# window with nothing touched, on the menu's home tab and in a level after consent, against the
# same screen drawn every frame. Usage:
#   tools/idle_cpu/measure.sh [--binary=build/release/app/zendalo] [--runs=3] [--seconds=5]
#                             [--settle=9] [--level=1] [--skip-levels=5] [--devices="phone tablet"]
# The level runs go on from the level given by the developer key N (next level), --skip-levels
# times, so that they measure a level without the early levels' hint jumps (needs xdotool and a
# developer build; 0 measures the level given).
set -euo pipefail

binary=build/release/app/zendalo
runs=3
seconds=5
settle=9
level=1
skips=5
devices="phone tablet"
for arg in "$@"; do
  case "$arg" in
    --binary=*) binary=${arg#*=} ;;
    --runs=*) runs=${arg#*=} ;;
    --seconds=*) seconds=${arg#*=} ;;
    --settle=*) settle=${arg#*=} ;;
    --level=*) level=${arg#*=} ;;
    --skip-levels=*) skips=${arg#*=} ;;
    --devices=*) devices=${arg#*=} ;;
    *) echo "unknown option $arg" >&2; exit 2 ;;
  esac
done
[[ -x "$binary" ]] || { echo "no game binary at $binary (build the release preset)" >&2; exit 2; }
command -v Xvfb >/dev/null && command -v sqlite3 >/dev/null || { echo "needs Xvfb and sqlite3" >&2; exit 2; }
((skips == 0)) || command -v xdotool >/dev/null || { echo "needs xdotool for --skip-levels" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x2400x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
export DISPLAY=$display SDL_AUDIODRIVER=dummy

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# One run: starts the game, waits `settle` seconds (after pressing N `next` times, if any),
# counts its ticks over `seconds`, stops it.
measure() {
  local data=$1 next=$2
  shift 2
  "$binary" --data-dir="$data" "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$settle"
  if ((next > 0)); then
    local window
    window=$(xdotool search --pid "$pid" | head -1)
    for ((k = 0; k < next; ++k)); do
      xdotool key --window "$window" n
      sleep 3
    done
    sleep "$settle"
  fi
  local a b
  a=$(ticks "$pid")
  sleep "$seconds"
  b=$(ticks "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo $((b - a))
}

median() { tr ' ' '\n' | sort -n | awk '{v[NR]=$1} END {print v[int((NR + 1) / 2)]}'; }

for device in $devices; do
  data="$work/$device"
  mkdir -p "$data"
  # A first session, then consent given, as after the first level's consent window.
  "$binary" --device="$device" --data-dir="$data" --frames=120 >/dev/null 2>&1 || true
  sqlite3 "$data/settings.sqlite" "INSERT OR REPLACE INTO prefs VALUES ('gdpr_accept_value', 0, 1)"
  for screen in menu level; do
    extra=()
    next=0
    [[ $screen == level ]] && extra=(--level="$level") && next=$skips
    idle="" every=""
    for ((i = 0; i < runs; ++i)); do
      idle+="$(measure "$data" "$next" --device="$device" "${extra[@]}") "
      every+="$(measure "$data" "$next" --device="$device" "${extra[@]}" --frames=100000000) "
    done
    mi=$(echo $idle | median)
    me=$(echo $every | median)
    ratio=$(awk -v a="$mi" -v b="$me" 'BEGIN { printf "%.3f", (b > 0 ? a / b : 0) }')
    echo "$device $screen: idle [${idle% }] every frame [${every% }] median $mi / $me = $ratio"
  done
done
