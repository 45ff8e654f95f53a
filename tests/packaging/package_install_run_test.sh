#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Unpacks the built Debian package into a private root, as dpkg would install it, and checks the
# programs there: every library they load is found, each one they link to directly belongs to a
# package the Depends field names, the tools answer, and the program starts in an offscreen
# window with files from the command line and keeps running; a desktop offers it for SWF files.
#   package_install_run_test.sh PACKAGE_DIR VERSION
set -euo pipefail
package_dir=$1 version=$2

skip() { echo "installed package: SKIPPED: $*"; exit 77; }
fail() { echo "installed package: $*" >&2; exit 1; }
for tool in dpkg-deb dpkg ldd readelf timeout; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/setup.sh installs it)"
done
deb=$package_dir/vantorel_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || skip "no package at $deb (package_build skipped or failed)"

work=$(mktemp -d)
program_pid=
cleanup() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
root=$work/root
dpkg-deb -x "$deb" "$root"

# The package names of Depends, without versions; "a | b" accepts either.
depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/[[:space:]]//g' | grep -v '^$')
owner_of() {
  local path=$1 owner
  # On a merged /usr a library is registered under /lib or /usr/lib, whichever its package uses.
  for candidate in "$path" "$(readlink -f "$path")" "/usr${path#/usr}" "${path#/usr}"; do
    owner=$(dpkg -S "$candidate" 2>/dev/null | head -n1 | cut -d: -f1) && [ -n "$owner" ] && { echo "$owner"; return; }
  done
  return 1
}
for program in vantorel swfdump swfcombine; do
  binary=$root/usr/lib/vantorel/$program
  [ -x "$binary" ] || fail "$program is not in /usr/lib/vantorel"
  ! readelf -d "$binary" | grep -Eq 'RPATH|RUNPATH' || fail "$program carries a library search path"
  resolved=$(ldd "$binary")
  ! grep -q 'not found' <<<"$resolved" || fail "$program: libraries not found:
$(grep 'not found' <<<"$resolved")"
  for needed in $(readelf -d "$binary" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p'); do
    path=$(awk -v lib="$needed" '$1 == lib && $2 == "=>" { print $3 }' <<<"$resolved")
    [ -n "$path" ] || fail "$program: ldd does not show where $needed is"
    owner=$(owner_of "$path") || fail "$program: no package owns $path ($needed)"
    owner=${owner%%:*}
    grep -qxF "$owner" <<<"$depends" || fail "$program needs $needed of $owner, which Depends does not name"
  done
  echo "installed package: $program: $(grep -c '=>' <<<"$resolved") libraries resolved"
done

[ "$("$root/usr/bin/vantorel" --version)" = "vantorel $version" ] || fail "vantorel --version is wrong"
for tool in swfdump swfcombine; do
  [ "$("$root/usr/bin/vantorel-$tool" -V)" = "$tool (Vantorel) $version" ] || fail "vantorel-$tool -V is wrong"
done
"$root/usr/bin/vantorel-swfdump" -f "$root/usr/lib/vantorel/Samples/bouncing-ball.swf" | grep -q '^-f [0-9]' ||
  fail "vantorel-swfdump cannot read a sample"
"$root/usr/bin/vantorel-swfcombine" -o "$work/joined.swf" "$root"/usr/lib/vantorel/Samples/*.swf ||
  fail "vantorel-swfcombine cannot join the samples"

# A desktop that reads the unpacked data folder offers the program for SWF files.
if command -v update-desktop-database >/dev/null && command -v xdg-mime >/dev/null; then
  update-desktop-database "$root/usr/share/applications"
  for type in application/x-shockwave-flash application/vnd.adobe.flash.movie; do
    handler=$(env -i PATH="$PATH" HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
      XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_DIRS="$root/usr/share:/usr/share" xdg-mime query default "$type")
    [ "$handler" = vantorel.desktop ] || fail "xdg-mime gives '$handler' for $type, not vantorel.desktop"
  done
  echo "installed package: SWF files open with vantorel.desktop"
else
  echo "installed package: file association SKIPPED: update-desktop-database or xdg-mime is missing"
fi

# The program starts with private settings and a missing file among its inputs (its message box
# waits for an answer offscreen). Its start-up records the sample list beside it in the settings,
# which shows it found its own files; it must then still be running, having printed no error.
mkdir -p "$work/config" "$work/runtime" "$work/home/Desktop"
chmod 700 "$work/runtime"
(cd "$work" && exec env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" \
  QT_QPA_PLATFORM=offscreen "$root/usr/bin/vantorel" "$root/usr/lib/vantorel/Samples" joined.swf missing.swf \
  >"$work/stdout" 2>"$work/stderr") &
program_pid=$!
settings=$work/config/Harnwick/Harnwick.ini
for _ in $(seq 240); do
  grep -qs '^Snapshot=' "$settings" && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.5
done
grep -qs '^Snapshot=' "$settings" || fail "the program did not get through its start-up:
$(cat "$work/stderr")"
sleep 2
kill -0 "$program_pid" 2>/dev/null || { wait "$program_pid" && code=0 || code=$?; fail "the program ended (code $code) after start-up:
$(cat "$work/stderr")"; }
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
# The offscreen platform notes what it cannot do; anything else on stderr is the program's.
errors=$(grep -v '^This plugin does not support' "$work/stderr" || true)
[ -z "$errors" ] || fail "the program printed: $errors"
[ ! -s "$work/stdout" ] || fail "the program printed on stdout: $(cat "$work/stdout")"
echo "installed package: ok"
