#!/usr/bin/env bash
# Start-up time, peak memory and idle CPU of the real game, in a real window on a
# virtual X display (Xvfb), drawn with SDL's software renderer.
#
#   bench/sdl/measure.sh [BUILD]      (default BUILD: build)
#
# Start-up: process start to the first frame presented (the game logs it), median of
#   ten launches; also the whole launch-draw-quit wall time.
# Peak memory: the largest resident size while a level is played to its win.
# Idle CPU: CPU time over ten seconds of a level left untouched, in percent of a core.
set -euo pipefail
build=${1:-build}
game="$(cd "$build" && pwd)/gridhaven"
here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
trap 'kill "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
export DISPLAY=$display

# The level with the most cells (the largest shipped board).
largest=$(python3 - "$here/../../assets/levels" <<'PY'
import json, os, sys
best = ("", 0)
for f in os.listdir(sys.argv[1]):
    if not f.endswith(".json") or f == "catalogue.json": continue
    d = json.load(open(os.path.join(sys.argv[1], f)))
    cells = (d["maxRow"] + 1) * (d["maxColumn"] + 1)
    if cells > best[1]: best = (f[:-5], cells)
print(best[0])
PY
)

run() {  # run NAME SCRIPT-TEXT [ARGS...]
  local name=$1 text=$2
  shift 2
  printf '%s\n' "$text" >"$work/$name.script"
  rm -rf "$work/data-$name"
  "$game" --software-renderer --script "$work/$name.script" --data-dir "$work/data-$name" \
    --screenshot-dir "$work" "$@" 2>"$work/$name.log" >/dev/null
}

echo "== start-up (process start to first frame presented), 10 launches"
firsts=()
walls=()
for i in $(seq 10); do
  t0=$(date +%s%N)
  run startup "frames 1"
  t1=$(date +%s%N)
  firsts+=("$(sed -n 's/.*first frame presented \([0-9.]*\) ms.*/\1/p' "$work/startup.log")")
  walls+=("$(( (t1 - t0) / 1000000 ))")
done
printf '%s\n' "${firsts[@]}" | sort -n | awk '{a[NR]=$1} END {printf "first frame: median %.1f ms (min %.1f, max %.1f)\n", a[int((NR+1)/2)], a[1], a[NR]}'
printf '%s\n' "${walls[@]}" | sort -n | awk '{a[NR]=$1} END {printf "launch, draw one frame, quit: median %d ms\n", a[int((NR+1)/2)]}'

echo "== peak memory while playing $largest to its win"
/usr/bin/time -f "%M" -o "$work/rss" \
  "$game" --software-renderer --script <(printf 'wait 3\nload-scene %s\nwait 2\nsolve\nwait 4\nscreenshot won\n' "$largest") \
  --data-dir "$work/data-mem" --screenshot-dir "$work" 2>"$work/mem.log" >/dev/null || true
awk '{printf "peak resident memory: %.1f MiB\n", $1 / 1024}' "$work/rss"

echo "== idle CPU: $largest left untouched for 10 s (paced at the display's refresh)"
cpu_of() {  # total CPU seconds of a paced run that waits $1 s in the level
  /usr/bin/time -f "%U %S" -o "$work/cpu" \
    "$game" --software-renderer --paced \
    --script <(printf 'wait 3\nload-scene %s\nwait 2\nwait %s\n' "$largest" "$1") \
    --data-dir "$work/data-idle" 2>/dev/null >/dev/null
  awk '{print $1 + $2}' "$work/cpu"
}
short=$(cpu_of 0)
long=$(cpu_of 10)
awk -v a="$short" -v b="$long" 'BEGIN {printf "idle CPU: %.1f %% of a core (%.2f s of CPU in 10 s)\n", (b - a) * 10, b - a}'
