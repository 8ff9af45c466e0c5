#!/usr/bin/env bash
# Start-up time, peak memory and idle CPU of the real game, in a real window on a
# virtual X display (Xvfb), drawn with SDL's software renderer.
#
#   bench/sdl/measure.sh [BUILD]      (default BUILD: build)
#
# Needs Xvfb and python3 (Debian packages xvfb and python3; not needed by `make test`).
#
# Start-up: process start to the first frame presented (the game logs it), median of
#   ten launches; also the whole launch-draw-quit wall time.
# Peak memory: the largest resident size while a level is played to its win.
# Idle CPU: CPU time over ten seconds of each screen left untouched (the start screen, the
#   level select, the section carousel, a level, a dialog over it, and the world map), in
#   percent of a core, with the X server's own beside it.
#   A script brings the game to the screen; then either the game goes on as it runs for a
#   player (--keep-playing: real time, it waits while nothing changes), or the script goes
#   on waiting (--paced: every frame stepped, as the script's fixed time step needs).
#   A run that cannot get there (an older build without --keep-playing or without the
#   map) shows "-".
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

# A data directory after the first launch (story read, tutorial won), so that play opens
# the level select.
"$game" --headless --script "$here/../../tests/e2e/first_launch.script" --data-dir "$work/seed" \
  --screenshot-dir "$work" >/dev/null 2>&1
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

# CPU over 10 s once the script's steps have brought the game to a screen: either
# `paced` (the script goes on waiting, every frame stepped) or `real` (the script ends and
# the game goes on as it runs for a player, --keep-playing). Prints "game% X-server%".
idle_cpu() {  # idle_cpu MODE NAME SCRIPT-STEPS
  local mode=$1 name=$2 steps=$3 args
  rm -rf "$work/data-$name-$mode" "$work/$name-$mode.png"
  cp -r "$work/seed" "$work/data-$name-$mode"
  if [ "$mode" = paced ]; then
    printf '%s\nscreenshot %s-%s\nwait 14\n' "$steps" "$name" "$mode" >"$work/$name-$mode.script"
    args=(--paced)
  else
    printf '%s\nscreenshot %s-%s\n' "$steps" "$name" "$mode" >"$work/$name-$mode.script"
    args=(--keep-playing)
  fi
  "$game" --software-renderer "${args[@]}" --script "$work/$name-$mode.script" \
    --data-dir "$work/data-$name-$mode" --screenshot-dir "$work" >/dev/null 2>"$work/$name-$mode.log" &
  local pid=$!
  while [ ! -f "$work/$name-$mode.png" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "- -"; return; }
    sleep 0.05
  done
  sleep 2  # the screen settles (the real loop waits after half a second unchanged)
  local a x0 b x1
  a=$(cpu_ticks "$pid"); x0=$(cpu_ticks "$xvfb_pid")
  sleep 10
  b=$(cpu_ticks "$pid"); x1=$(cpu_ticks "$xvfb_pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v a="$a" -v b="$b" -v x0="$x0" -v x1="$x1" -v hz="$hz" \
    'BEGIN {printf "%.1f %.1f", (b - a) * 100 / hz / 10, (x1 - x0) * 100 / hz / 10}'
}

idle() {  # idle NAME SCRIPT-STEPS
  local real paced
  read -r -a real <<<"$(idle_cpu real "$1" "$2")"
  read -r -a paced <<<"$(idle_cpu paced "$1" "$2")"
  printf '  %-13s %6s %% (X %s %%)   %6s %% (X %s %%)\n' "$1" "${real[0]}" "${real[1]}" "${paced[0]}" "${paced[1]}"
}

echo "== idle CPU in percent of a core, each screen left untouched for 10 s"
echo "                as played        paced script"
idle start-screen 'wait 3'
idle level-select $'wait 3\npress PlayButton\nwait 1.5'
idle carousel $'wait 3\npress PlayButton\nwait 1.5\npress MenuBack\nwait 1.5'
idle level "$(printf 'wait 3\nload-scene %s\nwait 3' "$largest")"
idle dialog $'wait 3\nload-scene Building1\nwait 2\npress LeaveButton\nwait 1.5'
# The world map, through its button on the level select.
idle map $'wait 3\npress PlayButton\nwait 1.5\npress MenuMap\nwait 3\nexpect-shown MapBack'
