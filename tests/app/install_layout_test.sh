#!/usr/bin/env bash
# Installs the build into a temporary prefix (with a space in it) and checks that a desktop finds
# the program: the link in bin/, the files beside the program, the desktop entry and the icons.
set -euo pipefail
build=$1
prefix=$(mktemp -d)/"install prefix"
trap 'rm -rf "$(dirname "$prefix")"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install layout: $*" >&2; exit 1; }
[ -x "$prefix/bin/vantorel" ] || fail "no runnable bin/vantorel"
[ "$(readlink -f "$prefix/bin/vantorel")" = "$(readlink -f "$prefix/lib/vantorel/vantorel")" ] ||
  fail "bin/vantorel does not lead to the program beside its files"
for f in x/o.cjs HAND-M.CUR drag.ico; do
  [ -s "$prefix/lib/vantorel/$f" ] || fail "missing $f beside the program"
done
entry="$prefix/share/applications/vantorel.desktop"
[ -f "$entry" ] || fail "no desktop entry"
grep -qx "Exec=\"$prefix/bin/vantorel\"" "$entry" || fail "desktop entry runs $(grep ^Exec "$entry")"
grep -qx "Icon=vantorel" "$entry" || fail "desktop entry names no icon"
for size in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/vantorel.png"
  [ -s "$icon" ] || fail "missing $size px icon"
  head -c 8 "$icon" | od -An -c | grep -q 'P   N   G' || fail "$icon is not a PNG"
done
echo "install layout: ok"
