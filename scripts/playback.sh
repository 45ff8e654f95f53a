#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The playback stage: joins files with the project's swfcombine and plays the inputs and the
# outputs in the shared real player (../shared/tools/player: Ruffle in headless Chromium); every
# joined frame must show and trace what its inputs show and trace alone (tests/player/).
#
#   scripts/playback.sh [BUILD_DIR]        (default: build; the tools are built there)
#
# Sets up only what is missing: Chromium, Node.js, npm and ffmpeg from apt, the player's npm packages
# (pinned) into ORACLE_DIR (default ~/.cache/vantorel-player). Where ../shared or the player
# cannot be set up, it says SKIPPED in a banner and exits 0; when a case fails it exits 1 and
# names the report folder, which holds a contact sheet for each failing case.
# Environment: SHARED_DIR, ORACLE_DIR, CHROMIUM, PLAYBACK_JOBS (players at once, default: cores).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=$(realpath -m "${1:-build}")
shared=$(realpath -m "${SHARED_DIR:-$root/../shared}")
player=$shared/tools/player
export ORACLE_DIR=${ORACLE_DIR:-$HOME/.cache/vantorel-player}
export CHROMIUM=${CHROMIUM:-/usr/bin/chromium}
started=$(date +%s)

banner() {
  local line
  line=$(printf '#%.0s' {1..76})
  printf '\n%s\n### playback stage: %s\n%s\n\n' "$line" "$1" "$line"
}
skipped() {
  banner "SKIPPED: $1"
  echo "SKIPPED: the playback stage did not run: $1"
  exit 0
}

[ -f "$player/play.mjs" ] && [ -f "$player/mkswf.mjs" ] || skipped "no player harness at $player"

. scripts/lib.sh
packages=("$PLAYER_PACKAGE" "playwright-core@1.66.0" "pngjs@7.0.0")
needed=()
[ -x "$CHROMIUM" ] || needed+=(chromium)
command -v node >/dev/null || needed+=(nodejs)
command -v npm >/dev/null || needed+=(npm)
((${#needed[@]} == 0)) || ensure_packages playback "${needed[@]}" || skipped "could not install ${needed[*]} with apt"
# ffmpeg makes the inputs of the cases of a real producer's files; without it only those skip.
command -v ffmpeg >/dev/null || ensure_packages playback ffmpeg ||
  echo "playback: could not install ffmpeg with apt: the cases of its files are skipped"

ensure_npm_packages playback "$ORACLE_DIR" "${packages[@]}" ||
  skipped "could not install ${packages[*]} into $ORACLE_DIR with npm"

# Building is the project's own business: a build that fails is a failure, not a skip.
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 1
fi
cmake --build "$build" --target swfcombine swfdump >/dev/null || { echo "playback: building the tools failed" >&2; exit 1; }

export BUILD_DIR=$build SHARED_DIR=$shared
export PLAYBACK_WORK=$build/playback/work PLAYBACK_REPORT=$build/playback/report
rm -rf "$PLAYBACK_WORK" "$PLAYBACK_REPORT"
mkdir -p "$PLAYBACK_REPORT"
[ -d "$shared/corpus/tags" ] || banner "SKIPPED in part: no corpus at $shared/corpus/tags, its cases are skipped"

runner=(node --test)
node --help | grep -q -- --test-concurrency && runner+=(--test-concurrency=1)  # each file runs its players in parallel
"${runner[@]}" tests/player/*.test.mjs
status=$?

sheets=$(find "$PLAYBACK_REPORT" -name '*.png' | wc -l)
echo "playback: report folder $PLAYBACK_REPORT ($sheets contact sheets, one per case that did not show what was expected)"
echo "playback: $(($(date +%s) - started)) s"
if [ "$status" -ne 0 ]; then
  banner "FAILED: see the cases marked 'not ok' above and the contact sheets in $PLAYBACK_REPORT"
  exit 1
fi
