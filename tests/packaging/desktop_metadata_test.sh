#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Validates what desktops and software centres read: the desktop entry with
# desktop-file-validate (no error, no warning, no hint) and the AppStream metainfo with
# appstreamcli (no error or warning), and checks that both offer the program for SWF files.
#   desktop_metadata_test.sh DESKTOP_ENTRY METAINFO
set -euo pipefail
entry=$1 metainfo=$2

fail() { echo "desktop metadata: $*" >&2; exit 1; }
skipped=()
if command -v desktop-file-validate >/dev/null; then
  report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate fails: $report"
  [ -z "$report" ] || fail "desktop-file-validate says: $report"
else
  skipped+=("desktop-file-validate is missing")
fi
grep -qx 'Exec=vantorel %F' "$entry" || fail "the entry does not run the program on PATH with its files"
grep -qx 'MimeType=application/x-shockwave-flash;application/vnd.adobe.flash.movie;' "$entry" ||
  fail "the entry does not offer the program for SWF files"

if command -v appstreamcli >/dev/null; then
  # The file is validated under its installed name, which the validator compares with the id.
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp "$metainfo" "$work/$(basename "$metainfo")"
  report=$(appstreamcli validate --no-net --no-color "$work/$(basename "$metainfo")" 2>&1) ||
    fail "appstreamcli validate fails: $report"
  ! grep -Eq '^[EW]:' <<<"$report" || fail "appstreamcli validate warns: $report"
else
  skipped+=("appstreamcli is missing")
fi
grep -q '<launchable type="desktop-id">vantorel.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not name the desktop entry"
[ "$(grep -c '<caption>' "$metainfo")" -eq "$(grep -c '<screenshot[ >]' "$metainfo")" ] ||
  fail "a screenshot has no caption"

if ((${#skipped[@]})); then
  echo "desktop metadata: SKIPPED in part: ${skipped[*]} (scripts/setup.sh installs them)"
  exit 77
fi
echo "desktop metadata: ok"
