#!/usr/bin/env bash
# A long run of random play, for memory: random taps, back keys and short waits over
# every screen they lead to (never on the place of the exit question's Yes), made from a seed, played headless (or in a real window
# on a virtual X display with --xvfb), with the resident memory at its start, its peak
# and its end.
#
#   bench/soak.sh [--xvfb] [SEED] [STEPS] [BUILD]   (defaults: 1, 30000, build)
#
# Needs python3, and Xvfb for --xvfb (Debian packages python3 and xvfb; not needed by
# `make test`). 30,000 steps take about five minutes.
#
# The script is kept as soak-SEED.script in the work folder the run names, so a run
# that shows something can be played again exactly (docs/scripts.md).
set -euo pipefail
xvfb=0
if [ "${1:-}" = --xvfb ]; then xvfb=1; shift; fi
seed=${1:-1}
steps=${2:-30000}
build=${3:-build}
game="$(cd "$build" && pwd)/gridhaven"
work=$(mktemp -d)
trap 'kill "${xvfb_pid:-}" 2>/dev/null || true' EXIT

script="$work/soak-$seed.script"
python3 - "$seed" "$steps" >"$script" <<'PY'
import random, sys
seed, steps = int(sys.argv[1]), int(sys.argv[2])
rng = random.Random(seed)
print(f"# soak run, seed {seed}, {steps} steps")
print("wait 3")
for _ in range(steps):
    r = rng.random()
    if r < 0.70:   # a tap anywhere on the reference canvas
        while True:
            x, y = rng.randrange(0, 1080), rng.randrange(0, 1920)
            # Not where the exit question's Yes button is: the run would end there.
            if not (190 <= x <= 550 and 1010 <= y <= 1210):
                break
        print(f"tap {x} {y}")
    elif r < 0.82:
        print("key escape")
    elif r < 0.97:
        print(f"frames {rng.randrange(1, 12)}")
    else:
        print(f"wait {rng.choice([0.5, 1, 2])}")
print("wait 2")
PY

args=(--headless)
if [ "$xvfb" = 1 ]; then
  display=:$((90 + RANDOM % 100))
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
  export DISPLAY=$display
  args=(--software-renderer)
fi

"$game" "${args[@]}" --script "$script" --data-dir "$work/data" --screenshot-dir "$work" \
  >/dev/null 2>"$work/soak.log" &
pid=$!
start="" last="" t0=$(date +%s)
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  if [ -n "$rss" ]; then
    last=$rss
    # "Start": once the first screen is up and its music made (a few seconds in).
    if [ -z "$start" ] && [ $(( $(date +%s) - t0 )) -ge 4 ]; then start=$rss; fi
  fi
  sleep 0.2
done
wait "$pid" && status=0 || status=$?
peak=$(sed -n 's/.*peak memory \([0-9.]*\) MiB.*/\1/p' "$work/soak.log" | tail -1)
echo "seed $seed, $steps steps, exit status $status ($(( $(date +%s) - t0 )) s; script and log in $work)"
grep -q "quit before its script ended" "$work/soak.log" && echo "(the game quit before the script ended)"
awk -v s="${start:-0}" -v e="${last:-0}" -v p="${peak:-0}" \
  'BEGIN {printf "resident memory: start %.1f MiB, peak %.1f MiB, end %.1f MiB\n", s / 1024, p, e / 1024}'
