#!/usr/bin/env bash
# Times `levelgen --generate` against `sgt-net --generate` (Debian's sgt-puzzles), both run as
# plain programs, at 7x9, 9x13 and 13x13 and at the wrapping sizes 5x5w, 7x7w, 9x9w, 8x12w and
# 10x14w, and prints boards per second and their ratio. Both make boards with a unique solution;
# output goes to /dev/null so only making them counts.
#
#   bench/levelgen_vs_sgt.sh [path/to/levelgen]
#
# Each program gets enough boards to run for about a second. The machine may be shared, so both
# run pinned to one core (taskset, when there is one; CPU picks it, default 2), their runs take
# turns, and the median of ROUNDS runs (default 5) counts.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
levelgen="${1:-}"
if [ -z "$levelgen" ]; then
  for candidate in "$here"/build*/levelgen "$here"/build*/bin/levelgen; do
    [ -x "$candidate" ] && levelgen="$candidate" && break
  done
fi
[ -n "$levelgen" ] && [ -x "$levelgen" ] || { echo "levelgen not found; pass its path" >&2; exit 1; }
sgt="$(command -v sgt-net || true)"
[ -z "$sgt" ] && [ -x /usr/games/sgt-net ] && sgt=/usr/games/sgt-net
[ -n "$sgt" ] || { echo "sgt-net not found (Debian package sgt-puzzles: scripts/install-deps --bench)" >&2; exit 1; }
rounds="${ROUNDS:-5}"
pin=()
command -v taskset > /dev/null && pin=(taskset -c "${CPU:-2}")

# Seconds (with fractions) taken by one command.
run_time() {
  local t0 t1
  t0=$(date +%s.%N)
  "${pin[@]}" "$@" > /dev/null
  t1=$(date +%s.%N)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }'
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

printf '%-7s %14s %14s %8s\n' size "levelgen b/s" "sgt-net b/s" ratio
for size in 7x9 9x13 13x13 5x5w 7x7w 9x9w 8x12w 10x14w; do
  case $size in
    7x9) n_sgt=6000; n_lg=100000 ;;
    9x13) n_sgt=3000; n_lg=50000 ;;
    13x13) n_sgt=2000; n_lg=40000 ;;
    5x5w) n_sgt=7000; n_lg=100000 ;;
    7x7w) n_sgt=5000; n_lg=60000 ;;
    9x9w) n_sgt=2000; n_lg=40000 ;;
    8x12w) n_sgt=2500; n_lg=30000 ;;
    10x14w) n_sgt=2000; n_lg=20000 ;;
  esac
  lg=() sg=()
  for _ in $(seq "$rounds"); do
    lg+=("$(run_time "$levelgen" --generate "$n_lg" "$size" --seed 1)")
    sg+=("$(run_time "$sgt" --generate "$n_sgt" "$size")")
  done
  t_lg=$(median "${lg[@]}")
  t_sgt=$(median "${sg[@]}")
  awk -v s="$size" -v nl="$n_lg" -v tl="$t_lg" -v ns="$n_sgt" -v ts="$t_sgt" \
    'BEGIN { a = nl / tl; b = ns / ts; printf "%-7s %14.0f %14.0f %7.1fx\n", s, a, b, a / b }'
done
