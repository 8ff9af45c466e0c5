#!/usr/bin/env bash
# Start-up time, peak memory and idle CPU of the real game, in a real window on a
# virtual X display (Xvfb), drawn with SDL's software renderer.
#
#   bench/sdl/measure.sh [BUILD]      (default BUILD: build)
#
# Needs Xvfb and python3 (Debian packages xvfb and python3; not needed by `make test`); the
# comparison with the peer also needs a C compiler, xdotool, libxdamage-dev and Debian's
# sgt-puzzles (`scripts/install-deps --bench` installs them all).
#
# Side by side with the peer (sgt-net, the same board size in a window of about the same
# size), in interleaved pairs, each program pinned to the same core (PIN_CPU, default the
# last one) and the X server to another, medians of several repetitions:
#   launch to first frame: process start to the first picture in the window, seen by the X
#     server (bench/sdl/first_paint.c), with the largest resident size of the launch (its
#     children included); the game with default flags, once with a fresh data directory
#     and once with the renderer choice remembered from an earlier start
#   CPU per tap: CPU time of the second after a tap on a tile of the largest board in a
#     1080 x 1920 window, less that of the second before it
#   CPU per resize: the same for a resize of that window, back and forth between two sizes
#     (each size drawn before), and to a size never drawn before (a few pixels smaller
#     each time, as dragging a window's edge makes)
#   rest: CPU over 60 s of that level untouched
# ONLY=peer runs only these, ONLY=idle only the idle CPU below, ONLY=resize only the
# resizes of the two programs.
#
# Start-up: process start to the first frame presented (the game logs it), median of
#   ten launches; also the whole launch-draw-quit wall time.
# Peak memory: the largest resident size while a level is played to its win.
# Idle CPU: CPU time over IDLE_SECONDS (default 10) of each screen left untouched (the start
#   screen, the level select, the section carousel, a level, a dialog over it, the win panel
#   and the world map), in percent of a core, with the X server's own beside it.
#   A script brings the game to the screen; then either the game goes on as it runs for a
#   player (--keep-playing: real time, it waits while nothing changes), or the script goes
#   on waiting (--paced: every frame stepped, as the script's fixed time step needs).
#   A run that cannot get there (an older build without --keep-playing or without the
#   map) shows "-". PACED=0 leaves the paced runs out.
set -euo pipefail
build=${1:-build}
game="$(cd "$build" && pwd)/gridhaven"
here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
trap 'kill "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

# A display no other program holds: the X server picks a free number and tells it.
taskset -c "${XVFB_CPU:-$(( $(nproc) - 2 ))}" Xvfb -displayfd 3 -screen 0 1280x2048x24 -nolisten tcp \
  3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
display=:$(head -n1 "$work/display")
export DISPLAY=$display

# The level every benchmark plays (the largest board; the levels' test keeps it so).
largest=$(head -n1 "$here/../largest_level")

run() {  # run NAME SCRIPT-TEXT [ARGS...]
  local name=$1 text=$2
  shift 2
  printf '%s\n' "$text" >"$work/$name.script"
  rm -rf "$work/data-$name"
  "$game" --software-renderer --script "$work/$name.script" --data-dir "$work/data-$name" \
    --screenshot-dir "$work" "$@" 2>"$work/$name.log" >/dev/null
}

# A data directory after the first launch (story read, tutorial won), so that play opens
# the level select.
"$game" --headless --script "$here/../../tests/e2e/first_launch.script" --data-dir "$work/seed" \
  --screenshot-dir "$work" >/dev/null 2>&1

# ONLY=peer: only the comparison with the peer (at the end).
if [ "${ONLY:-all}" != peer ] && [ "${ONLY:-all}" != resize ]; then
if [ "${ONLY:-all}" != idle ]; then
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
fi

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

idle_s=${IDLE_SECONDS:-10}
# CPU over idle_s seconds once the script's steps have brought the game to a screen: either
# `paced` (the script goes on waiting, every frame stepped) or `real` (the script ends and
# the game goes on as it runs for a player, --keep-playing). Prints "game% X-server%".
idle_cpu() {  # idle_cpu MODE NAME SCRIPT-STEPS
  local mode=$1 name=$2 steps=$3 args
  rm -rf "$work/data-$name-$mode" "$work/$name-$mode.png"
  cp -r "$work/seed" "$work/data-$name-$mode"
  if [ "$mode" = paced ]; then
    printf '%s\nscreenshot %s-%s\nwait %s\n' "$steps" "$name" "$mode" "$((idle_s + 4))" >"$work/$name-$mode.script"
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
  sleep "$idle_s"
  b=$(cpu_ticks "$pid"); x1=$(cpu_ticks "$xvfb_pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v a="$a" -v b="$b" -v x0="$x0" -v x1="$x1" -v hz="$hz" -v s="$idle_s" \
    'BEGIN {printf "%.2f %.2f", (b - a) * 100 / hz / s, (x1 - x0) * 100 / hz / s}'
}

idle() {  # idle NAME SCRIPT-STEPS
  local real paced
  read -r -a real <<<"$(idle_cpu real "$1" "$2")"
  paced=(- -)
  [ "${PACED:-1}" = 0 ] || read -r -a paced <<<"$(idle_cpu paced "$1" "$2")"
  printf '  %-13s %6s %% (X %s %%)   %6s %% (X %s %%)\n' "$1" "${real[0]}" "${real[1]}" "${paced[0]}" "${paced[1]}"
}

echo "== idle CPU in percent of a core, each screen left untouched for $idle_s s"
echo "                as played        paced script"
idle start-screen 'wait 3'
idle level-select $'wait 3\npress PlayButton\nwait 1.5'
idle carousel $'wait 3\npress PlayButton\nwait 1.5\npress MenuBack\nwait 1.5'
idle level "$(printf 'wait 3\nload-scene %s\nwait 3' "$largest")"
idle dialog $'wait 3\nload-scene Building1\nwait 2\npress LeaveButton\nwait 1.5'
idle win-panel $'wait 3\nload-scene Building1\nwait 2\nsolve\nwait 4'
# The world map, through its button on the level select.
idle map $'wait 3\npress PlayButton\nwait 1.5\npress MenuMap\nwait 3\nexpect-shown MapBack'
[ "${ONLY:-all}" = idle ] && exit 0

fi

# ---- side by side with the peer ----
if ! command -v xdotool >/dev/null || [ ! -x /usr/games/sgt-net ] || ! command -v cc >/dev/null; then
  echo "== (no comparison with sgt-net: scripts/install-deps --bench installs what it needs)"
  exit 0
fi
cc -O2 -o "$work/first_paint" "$here/first_paint.c" -lX11 -lXdamage
pin=(taskset -c "${PIN_CPU:-$(( $(nproc) - 1 ))}")
reps=${REPS:-7}
# The peer's board of the same size (8 x 10), one fixed game, tiles so large that its
# window is about as large as the game's.
peer=(env NET_TILESIZE=130 /usr/games/sgt-net "8x10:cac13298117ba178183dc4dac5e7497614978b59a3ddde989de4de788ecada11ce867125182335bc")
median() { sort -n | awk '{a[NR]=$1} END {if (NR) printf "%.1f", a[int((NR+1)/2)]; else printf "-"}'; }
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s+=$1} END {printf "%.0f\n", s}'; }

if [ "${ONLY:-all}" != resize ]; then
echo "== launch to first frame under Xvfb, $reps interleaved pairs (ms, peak MiB)"
: >"$work/l-fresh"; : >"$work/l-again"; : >"$work/l-peer"
for i in $(seq "$reps"); do
  rm -rf "$work/data-launch"
  "${pin[@]}" "$work/first_paint" "$game" --data-dir "$work/data-launch" 2>/dev/null | tr '\n' ' ' >>"$work/l-fresh"; echo >>"$work/l-fresh"
  # The renderer choice is remembered once the driver was read after the first frame: a
  # start that ends sooner (on a busy machine) gets one that lives a moment longer.
  [ -s "$work/data-launch/renderer.txt" ] || timeout -s TERM 3 "$game" --data-dir "$work/data-launch" >/dev/null 2>&1 || true
  "${pin[@]}" "$work/first_paint" "$game" --data-dir "$work/data-launch" 2>/dev/null | tr '\n' ' ' >>"$work/l-again"; echo >>"$work/l-again"
  "${pin[@]}" "$work/first_paint" "${peer[@]}" 2>/dev/null | tr '\n' ' ' >>"$work/l-peer"; echo >>"$work/l-peer"
done
for k in fresh again peer; do
  ms=$(awk '{print $3}' "$work/l-$k" | median); mib=$(awk '{print $(NF-1)}' "$work/l-$k" | median)
  case $k in fresh) what="gridhaven, first start (nothing remembered)";; again) what="gridhaven, later start";; peer) what="sgt-net";; esac
  printf '  %-44s %7s ms  peak %6s MiB\n' "$what" "$ms" "$mib"
done
fi

# Starts a program pinned, waits for its window; sets wpid and wid.
start_window() {
  "${pin[@]}" "$work/first_paint" --keep "$@" >"$work/started" 2>/dev/null
  wpid=$(awk '{print $6}' "$work/started" | tr -d ,)
  wid=$(awk '{print $8}' "$work/started")
}
# The CPU milliseconds of ACTION's next second, less those of the second before it: median
# of $reps.
per_action() {  # per_action PID ACTION...
  local pid=$1 a b c d
  shift
  for _ in $(seq "$reps"); do
    a=$(cpu_ns "$pid"); sleep 1; b=$(cpu_ns "$pid")
    "$@"
    c=$(cpu_ns "$pid"); sleep 1; d=$(cpu_ns "$pid")
    echo $(( ((d - c) - (b - a)) / 1000 ))
  done | awk '{print $1 / 1000}' | median
}
tap() { xdotool mousemove --window "$wid" "$1" "$2" mousedown 1 sleep 0.03 mouseup 1; }
# The two programs' windows overlap (there is no window manager): the one measured is
# raised first, and what raising it costs (a whole redraw) is over before measuring.
measured() { wid=$1; xdotool windowraise "$wid"; sleep 1.5; }
resize_toggle() {
  if [ "$(xwininfo -id "$wid" | awk '/Width:/ {print $2}')" = "$1" ]; then xdotool windowsize "$wid" "$3" "$4"; else xdotool windowsize "$wid" "$1" "$2"; fi
}
# A size the window never had: a few pixels smaller than the last one each time.
resize_new() {
  local w h
  read -r w h <<<"$(xwininfo -id "$wid" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')"
  xdotool windowsize "$wid" $((w - 6)) $((h - 10))
}
rest() { local a b; a=$(cpu_ns "$1"); sleep 60; b=$(cpu_ns "$1"); awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", (b - a) / 1e9 / 60 * 100}'; }

echo "== $largest in a 1080 x 1920 window and sgt-net 8x10, $reps repetitions"
rm -rf "$work/data-play" && cp -r "$work/seed" "$work/data-play"
printf 'wait 3\nload-scene %s\nwait 3\npress CounterCardOk\nwait 2\n' "$largest" >"$work/play.script"
start_window "$game" --window 1080x1920 --script "$work/play.script" --keep-playing --data-dir "$work/data-play" --screenshot-dir "$work"
sleep 9  # the script's steps
g_pid=$wpid g_wid=$wid
start_window "${peer[@]}"
p_pid=$wpid p_wid=$wid
sleep 1
g_tap=- p_tap=- g_rest=- p_rest=-
if [ "${ONLY:-all}" != resize ]; then
  measured "$g_wid"; g_tap=$(per_action "$g_pid" tap 603 910)
  measured "$p_wid"; p_tap=$(per_action "$p_pid" tap 520 700)
fi
measured "$g_wid"; g_resize=$(per_action "$g_pid" resize_toggle 1080 1920 1000 1800)
measured "$p_wid"; p_resize=$(per_action "$p_pid" resize_toggle 1075 1397 1000 1300)
measured "$g_wid"; g_new=$(per_action "$g_pid" resize_new)
measured "$p_wid"; p_new=$(per_action "$p_pid" resize_new)
if [ "${ONLY:-all}" != resize ]; then
  g_rest=$(rest "$g_pid"); p_rest=$(rest "$p_pid")
fi
kill "$g_pid" "$p_pid" 2>/dev/null || true
printf '  %-36s %10s %10s\n' "" gridhaven sgt-net
printf '  %-36s %10s %10s\n' "CPU per tap (ms)" "$g_tap" "$p_tap"
printf '  %-36s %10s %10s\n' "CPU per resize, sizes seen (ms)" "$g_resize" "$p_resize"
printf '  %-36s %10s %10s\n' "CPU per resize, a new size (ms)" "$g_new" "$p_new"
printf '  %-36s %10s %10s\n' "at rest, 60 s (% of a core)" "$g_rest" "$p_rest"
