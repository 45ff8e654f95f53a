#!/usr/bin/env bash
# Plays joined files in a real player (the shared player harness: Ruffle in headless Chromium)
# and checks what they trace and show. Not part of the test run: it installs Chromium and three
# npm packages on first use. Needs ../shared/tools/player.
#   scripts/player_check.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
player=$root/../shared/tools/player
[ -d "$player" ] || { echo "player_check: no player harness at $player" >&2; exit 1; }

dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed" || {
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq chromium nodejs npm; }
export ORACLE_DIR=${ORACLE_DIR:-$HOME/.cache/vantorel-player}
if [ ! -d "$ORACLE_DIR/node_modules/@ruffle-rs/ruffle" ]; then
  mkdir -p "$ORACLE_DIR"
  (cd "$ORACLE_DIR" && npm init -y >/dev/null && npm install -s @ruffle-rs/ruffle@0.6.0 playwright-core@1.66.0 pngjs)
fi
cmake --build "$build" --target swfcombine >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
node "$player/mkswf.mjs" a.swf --colors ff0000,00ff00,0000ff --label A --size 200x150
node "$player/mkswf.mjs" b.swf --colors ffff00,00ffff --label B --stop --size 200x150
node "$player/mkswf.mjs" c.swf --colors ff00ff --label C --size 100x300
failed=0
expect_trace() {  # name expected-lines...
  local name=$1; shift
  if [ "$(printf '%s\n' "$@")" = "$(head -n $# "out-$name/trace.txt")" ]; then
    echo "player_check: $name plays as expected"
  else
    echo "player_check: $name traced:" >&2; cat "out-$name/trace.txt" >&2; failed=1
  fi
}

"$build/src/tools/swfcombine" -o concatenated.swf -a a.swf b.swf
node "$player/play.mjs" concatenated.swf out-concatenated --at-frames 1,2,3,4,5 --sheet >/dev/null
expect_trace concatenated "A frame 1" "A frame 2" "A frame 3" "B frame 1" "B frame 2"

"$build/src/tools/swfcombine" -o stacked.swf -t a.swf b.swf c.swf
node "$player/play.mjs" stacked.swf out-stacked --at-frames 1,2,3 --sheet >/dev/null
expect_trace stacked "A frame 1" "A frame 2" "B frame 1" "B frame 2" "A frame 3" "C frame 1"

mkdir -p "$build/player-check"
cp out-concatenated/sheet.png "$build/player-check/concatenated.png"
cp out-stacked/sheet.png "$build/player-check/stacked.png"
echo "player_check: contact sheets in $build/player-check/"
exit $failed
