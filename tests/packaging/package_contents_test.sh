#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the built Debian package: its name, its control fields, the files it installs (all
# under /usr, every expected one present) and lintian's verdict (an error fails; the rest is
# printed).
#   package_contents_test.sh PACKAGE_DIR VERSION PROGRAM_DIR
set -euo pipefail
package_dir=$1 version=$2 program_dir=$3

skip() { echo "package contents: SKIPPED: $*"; exit 77; }
fail() { echo "package contents: $*" >&2; exit 1; }
command -v dpkg-deb >/dev/null || skip "dpkg-deb is missing (scripts/setup.sh installs it)"
arch=$(dpkg --print-architecture)
deb=$package_dir/vantorel_${version}_${arch}.deb
[ -f "$deb" ] || skip "no package at $deb (package_build skipped or failed)"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vantorel ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = graphics ] || fail "Section is '$(field Section)'"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer '$(field Maintainer)' is no name and address"
description=$(field Description)
[ "$(wc -l <<<"$description")" -ge 3 ] || fail "Description has no long text: $description"
# Depends is found by dpkg-shlibdeps: it names the packages of the libraries the program loads.
depends=$(field Depends)
for package in libc6 libqt6core6 libqt6gui6 libqt6widgets6 zlib1g liblzma5 libdeflate0; do
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

listing=$(dpkg-deb -c "$deb")
paths=$(awk '{ path = $6; sub(/^\./, "", path); print path }' <<<"$listing")
outside=$(grep -Ev '^/usr(/|$)|^/$' <<<"$paths" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
expected=(
  /usr/bin/vantorel /usr/bin/vantorel-swfdump /usr/bin/vantorel-swfcombine
  /usr/lib/vantorel/vantorel /usr/lib/vantorel/swfdump /usr/lib/vantorel/swfcombine
  /usr/lib/vantorel/x/o.cjs /usr/lib/vantorel/HAND-M.CUR /usr/lib/vantorel/drag.ico
  /usr/lib/vantorel/Samples/bouncing-ball.swf /usr/lib/vantorel/Samples/turning-square.swf
  /usr/lib/vantorel/Samples/sliding-bars.swf /usr/lib/vantorel/Samples/pulsing-star.swf
  /usr/share/applications/vantorel.desktop
  /usr/share/metainfo/com.harnwick.Vantorel.metainfo.xml
  /usr/share/man/man1/vantorel.1.gz /usr/share/man/man1/vantorel-swfdump.1.gz
  /usr/share/man/man1/vantorel-swfcombine.1.gz
  /usr/share/doc/vantorel/copyright /usr/share/doc/vantorel/changelog.gz
)
for size in 16 32 48 64 128 256; do expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/vantorel.png"); done
# The player's web build and its licences, where the build had them (the set-up installs them from
# the npm registry; a build without network plays nothing).
if [ -f "$program_dir/player/ruffle.js" ]; then
  expected+=(/usr/lib/vantorel/player/ruffle.js /usr/lib/vantorel/player/LICENSE_MIT /usr/lib/vantorel/player/LICENSE_APACHE)
  for file in "$program_dir"/player/*; do expected+=("/usr/lib/vantorel/player/$(basename "$file")"); done
else
  echo "package contents: the build has no player files, so the package has none"
fi
for path in "${expected[@]}"; do
  grep -qxF "$path" <<<"$paths" || fail "the package lacks $path"
done
# The commands are links to the programs beside their files; none takes a name another
# package's command has.
for link in vantorel:vantorel vantorel-swfdump:swfdump vantorel-swfcombine:swfcombine; do
  grep -qE "^l.* \./usr/bin/${link%%:*} -> \.\./lib/vantorel/${link#*:}\$" <<<"$listing" ||
    fail "/usr/bin/${link%%:*} is not a link to ../lib/vantorel/${link#*:}"
done
for clash in /usr/bin/swfdump /usr/bin/swfcombine; do
  ! grep -qxF "$clash" <<<"$paths" || fail "the package installs $clash, which another package owns"
done
grep -Eq '^-rwxr-xr-x .* \./usr/lib/vantorel/vantorel$' <<<"$listing" || fail "the program is not mode 0755"

# Built as Debian builds its packages: position-independent, full RELRO with immediate binding.
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
if [ -f "$program_dir/player/ruffle.js" ]; then
  copyright=$unpacked/usr/share/doc/vantorel/copyright
  grep -qxF 'Files: usr/lib/vantorel/player/*' "$copyright" || fail "the copyright file does not name the player's files"
  grep -qxF 'License: MIT' "$copyright" && grep -qxF 'License: Apache-2.0' "$copyright" ||
    fail "the copyright file lacks the player's licences"
fi
for program in vantorel swfdump swfcombine; do
  header=$(readelf -h -d -l "$unpacked/usr/lib/vantorel/$program")
  grep -q 'Type: *DYN' <<<"$header" || fail "$program is not position-independent"
  grep -q 'GNU_RELRO' <<<"$header" || fail "$program has no RELRO segment"
  grep -Eq 'BIND_NOW|FLAGS.*NOW' <<<"$header" || fail "$program does not bind immediately"
done

if ! command -v lintian >/dev/null; then
  echo "package contents: lintian SKIPPED: lintian is missing (scripts/setup.sh installs it)"
  echo "package contents: ok (without lintian)"
  exit 0
fi
# lintian warns about running as root, which the test machines do.
report=$(lintian --fail-on error --info "$deb" 2>&1) || { echo "$report" >&2; fail "lintian reports errors"; }
tags=$(grep -E '^[EWIPX]: ' <<<"$report" || true)
echo "package contents: lintian: $(grep -c '^E: ' <<<"$tags" || true) errors, $(grep -c '^W: ' <<<"$tags" || true) warnings"
[ -z "$tags" ] || echo "$tags"
! grep -q 'hardening-' <<<"$tags" || fail "lintian finds hardening missing"
echo "package contents: ok"
