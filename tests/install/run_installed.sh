#!/usr/bin/env bash
# run_installed.sh PREFIX SCRIPT: plays SCRIPT headless with the game installed under PREFIX
# (PREFIX/games/gridhaven, or PREFIX/bin/gridhaven), run from another folder with a fresh HOME, and checks that it read
# its assets from PREFIX/share/gridhaven, saved into the player's data directory and wrote
# nothing under PREFIX.
set -euo pipefail
prefix=$(realpath "$1")
script=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
game=$prefix/games/gridhaven
[ -x "$game" ] || game=$prefix/bin/gridhaven
mkdir -p "$work/home" "$work/shots"
touch "$work/before"
sleep 1
status=0
(cd "$work" && env -u XDG_DATA_HOME HOME="$work/home" "$game" --headless \
  --script "$script" --screenshot-dir "$work/shots" >"$work/out" 2>"$work/err") || status=$?
if [ "$status" -ne 0 ]; then
  cat "$work/out" "$work/err" >&2
  echo "the installed game failed (status $status)" >&2
  exit 1
fi
grep -qF "assets from $prefix/share/gridhaven" "$work/err" || {
  cat "$work/err" >&2
  echo "the installed game did not read its assets from $prefix/share/gridhaven" >&2
  exit 1
}
test -s "$work/home/.local/share/gridhaven/state.s" || { echo "no save in the player's data directory" >&2; exit 1; }
test -s "$work/shots/won.png" || { echo "the script's screenshot is missing" >&2; exit 1; }
written=$(find "$prefix" -newer "$work/before" -print)
if [ -n "$written" ]; then
  echo "the game wrote under its install prefix:" >&2
  echo "$written" >&2
  exit 1
fi
echo "the installed game played the script from $prefix"
