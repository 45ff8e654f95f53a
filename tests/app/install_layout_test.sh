#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a temporary prefix (with a space in it) and checks that a desktop finds
# the program: the link in bin/, the files beside the program, the desktop entry and the icons;
# and that a terminal finds the tools and the manuals.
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
# The entry runs the program by name from PATH, where bin/ puts it, with the files it is given.
grep -qx "Exec=vantorel %F" "$entry" || fail "desktop entry runs $(grep ^Exec "$entry")"
grep -qx "MimeType=application/x-shockwave-flash;application/vnd.adobe.flash.movie;" "$entry" ||
  fail "desktop entry offers the program for $(grep ^MimeType "$entry")"
[ "$(PATH="$prefix/bin" command -v vantorel)" = "$prefix/bin/vantorel" ] || fail "vantorel is not found on PATH in bin/"
grep -qx "Icon=vantorel" "$entry" || fail "desktop entry names no icon"
for size in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/vantorel.png"
  [ -s "$icon" ] || fail "missing $size px icon"
  head -c 8 "$icon" | od -An -c | grep -q 'P   N   G' || fail "$icon is not a PNG"
done
# The tools are run by names of their own, which lead to the copies beside the program.
version=$("$prefix/bin/vantorel" --version) || fail "bin/vantorel --version failed"
for tool in swfdump swfcombine; do
  [ "$(readlink -f "$prefix/bin/vantorel-$tool")" = "$(readlink -f "$prefix/lib/vantorel/$tool")" ] ||
    fail "bin/vantorel-$tool does not lead to lib/vantorel/$tool"
  [ "$("$prefix/bin/vantorel-$tool" -V)" = "$tool (Vantorel) ${version#vantorel }" ] ||
    fail "bin/vantorel-$tool -V does not give the program's version"
  [ ! -e "$prefix/bin/$tool" ] || fail "bin/$tool would clash with another package's command"
  gzip -t "$prefix/share/man/man1/vantorel-$tool.1.gz" 2>/dev/null || fail "no manual for vantorel-$tool"
done
gzip -t "$prefix/share/man/man1/vantorel.1.gz" 2>/dev/null || fail "no manual for vantorel"
[ -s "$prefix/share/metainfo/com.harnwick.Vantorel.metainfo.xml" ] || fail "no AppStream metainfo"
[ -s "$prefix/share/doc/vantorel/copyright" ] || fail "no copyright file"
echo "install layout: ok"
