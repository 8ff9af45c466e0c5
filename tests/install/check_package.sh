#!/usr/bin/env bash
# check_package.sh BUILD: builds the .deb from BUILD with CPack (as `make package` does), checks
# its control data and contents with dpkg-deb and lintian, unpacks it into a temporary root and
# plays the game installed there headless.
set -euo pipefail
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/out/gridhaven_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single gridhaven_*.deb: ${debs[*]}"
deb=${debs[0]}

control=$(dpkg-deb --field "$deb")
echo "$control"
field() { sed -n "s/^$1: //p" <<<"$control"; }
[ "$(field Package)" = gridhaven ] || fail "the package is not named gridhaven"
[ "$(field Section)" = games ] || fail "the package is not in section games"
depends=$(field Depends)
# The libraries the game links, each through the Debian package that holds it, and the font.
names=$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")
for dep in libc6 libstdc++6 libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsdl2-mixer-2.0-0 zlib1g libfmt9 libpugixml1v5 fonts-dejavu-core; do
  grep -qxF "$dep" <<<"$names" || fail "Depends lacks $dep: $depends"
done

contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for f in ./usr/games/gridhaven ./usr/share/gridhaven/Language.xml ./usr/share/applications/org.gridhaven.Gridhaven.desktop \
         ./usr/share/metainfo/org.gridhaven.Gridhaven.metainfo.xml ./usr/share/icons/hicolor/256x256/apps/gridhaven.png \
         ./usr/share/man/man6/gridhaven.6.gz ./usr/share/doc/gridhaven/copyright; do
  grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done
# Only the game's folders: nothing under /home, /root or /var where a player's data lives.
outside=$(grep -vE '^\./(usr/((games|share)/.*)?)?$' <<<"$contents" || true)
[ -z "$outside" ] || fail "the package installs outside /usr/games and /usr/share: $outside"
# No maintainer scripts: removing or purging the package runs nothing, so the players' data
# directories (~/.local/share/gridhaven) stay as they are.
dpkg-deb --control "$deb" "$work/control"
for s in preinst postinst prerm postrm; do
  test ! -e "$work/control/$s" || fail "the package has a $s script"
done

if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error --suppress-tags "$(paste -sd, "$here/lintian-overrides")" "$deb"
else
  echo "lintian is not installed; its check was skipped"
fi

dpkg-deb --extract "$deb" "$work/root"
"$here/run_installed.sh" "$work/root/usr" "$here/installed.script"
