#!/usr/bin/env bash
# The loading routine's "[LOADING]" stamps of a few starts under Xvfb: "Start 1" to
# "AfterInited 6" in all, and without the routine's waits (the backend and remote defaults,
# Start 2 to 3; the level catalogue, Start 5 to 6; the screen theme, Start 6 to 7; the frame
# before the scene's load, AfterInited 2 to 3). Each run is a first start on a new folder, then a
# returning start over it. Usage:
#   tools/startup/stamps.sh [--binary=build/release/app/zendalo] [--runs=3] [--devices="phone tablet"]
set -euo pipefail

binary=build/release/app/zendalo
runs=3
devices="phone tablet"
for arg in "$@"; do
  case "$arg" in
    --binary=*) binary=${arg#*=} ;;
    --runs=*) runs=${arg#*=} ;;
    --devices=*) devices=${arg#*=} ;;
    *) echo "unknown option $arg" >&2; exit 2 ;;
  esac
done
[[ -x "$binary" ]] || { echo "no game binary at $binary (build the release preset)" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "needs Xvfb" >&2; exit 2; }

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

for device in $devices; do
  for ((i = 0; i < runs; ++i)); do
    data="$work/$device-$i"
    mkdir -p "$data"
    for start in first returning; do
    "$binary" --device="$device" --data-dir="$data" --log=debug --frames=90 2>&1 |
      grep -o 'InitializeInstaller\.[A-Za-z]* [0-9]* [0-9.]*' |
      awk -v device="$device" -v start="$start" '
        { sub(/^InitializeInstaller\./, "", $1); t[$1 " " $2] = $3 }
        END {
          total = t["AfterInited 6"] - t["Start 1"]
          waits = (t["Start 3"] - t["Start 2"]) + (t["Start 6"] - t["Start 5"]) + (t["Start 7"] - t["Start 6"]) + (t["AfterInited 3"] - t["AfterInited 2"])
          printf "%s, %s start: Start 1 to AfterInited 6 %.1f ms, waits %.1f ms, work %.1f ms (root %.1f ms, menu scene %.1f ms)\n",
            device, start, total * 1000, waits * 1000, (total - waits) * 1000, (t["Start 5"] - t["Start 4"]) * 1000,
            (t["AfterInited 6"] - t["AfterInited 5"]) * 1000
        }'
    done
  done
done
