#!/usr/bin/env bash
# check_install.sh BUILD: installs the build into a temporary prefix as `cmake --install` does,
# checks the files a desktop system looks for (menu entry, icons, metainfo, man page) with the
# desktop's own validators, and plays the installed game headless.
set -euo pipefail
build=$1
here=$(dirname "$(realpath "$0")")
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/usr
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "$*" >&2; exit 1; }
id=org.gridhaven.Gridhaven
game=$prefix/games/gridhaven
[ -e "$game" ] || game=$prefix/bin/gridhaven
test -x "$game" || fail "the game is not installed in games/ (or bin/)"
for f in share/gridhaven/Language.xml share/gridhaven/levels/Building0.json \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/man/man6/gridhaven.6.gz \
         share/doc/gridhaven/copyright; do
  test -f "$prefix/$f" || fail "not installed: $f"
done

# Every hicolor size holds a square PNG of that size.
for size in 16 24 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/gridhaven.png
  test -f "$icon" || fail "no ${size}x${size} icon"
  dims=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n"; print("%dx%d" % struct.unpack(">II", d[16:24]))' "$icon") \
    || fail "the ${size}x${size} icon is no PNG"
  [ "$dims" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dims"
done

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/$id.metainfo.xml"
grep -q '^Icon=gridhaven$' "$prefix/share/applications/$id.desktop" || fail "the menu entry names another icon"

# The man page is the game's --help: every option of it is there.
man=$(gzip -dc "$prefix/share/man/man6/gridhaven.6.gz")
grep -q '^\.TH GRIDHAVEN "6"' <<<"$man" || fail "the man page has no section 6 title"
for option in $("$game" --help | grep -o -- '^  --[a-z-]*'); do
  grep -qF -- "${option//-/\\-}" <<<"$man" || fail "the man page lacks $option"
done

"$here/run_installed.sh" "$prefix" "$here/installed.script"
