#!/usr/bin/env bash
# Times `levelgen --generate` against `sgt-net --generate` (Debian's sgt-puzzles), both run as
# plain programs, at 7x9, 9x13 and 13x13, and prints boards per second and their ratio.
# Both make boards with a unique solution; output goes to /dev/null so only making them counts.
#
#   bench/levelgen_vs_sgt.sh [path/to/levelgen]
#
# Each program gets enough boards to run for about a second or more; the best of three runs counts.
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
[ -n "$sgt" ] || { echo "sgt-net not found (Debian package sgt-puzzles)" >&2; exit 1; }

# Seconds (with fractions) taken by one command, best of three.
best_time() {
  local best="" t0 t1 t
  for _ in 1 2 3; do
    t0=$(date +%s.%N)
    "$@" > /dev/null
    t1=$(date +%s.%N)
    t=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }')
    if [ -z "$best" ] || awk -v t="$t" -v b="$best" 'BEGIN { exit !(t < b) }'; then best=$t; fi
  done
  echo "$best"
}

printf '%-7s %14s %14s %8s\n' size "levelgen b/s" "sgt-net b/s" ratio
for size in 7x9 9x13 13x13; do
  case $size in
    7x9) n_sgt=6000; n_lg=100000 ;;
    9x13) n_sgt=3000; n_lg=50000 ;;
    13x13) n_sgt=2000; n_lg=40000 ;;
  esac
  t_lg=$(best_time "$levelgen" --generate "$n_lg" "$size" --seed 1)
  t_sgt=$(best_time "$sgt" --generate "$n_sgt" "$size")
  awk -v s="$size" -v nl="$n_lg" -v tl="$t_lg" -v ns="$n_sgt" -v ts="$t_sgt" \
    'BEGIN { a = nl / tl; b = ns / ts; printf "%-7s %14.0f %14.0f %7.1fx\n", s, a, b, a / b }'
done
