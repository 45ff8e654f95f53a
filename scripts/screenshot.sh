#!/usr/bin/env bash
# Takes a screenshot of a scene of the real window under a virtual X display with a window
# manager, so title bars and dialogs look as on a desktop.
#   scripts/screenshot.sh SCENE OUTPUT.png [LIST ENTRIES...]
# Scenes (tests/app/screenshot_driver.cpp): window, browse, help, mode, tooltip, widened.
# Needs xvfb, openbox and imagemagick (installed here when missing). Uses its own settings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scene=$1 out=$(realpath -m "$2"); shift 2
for p in xvfb xauth openbox imagemagick; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p" >/dev/null
done
cmake --build "$root/build" --target screenshot_driver >/dev/null
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME=$config SHOT_OUT=$out SHOT_DRIVER=$root/build/tests/app/screenshot_driver
xvfb-run -a -s '-screen 0 1024x768x24' bash -c '
  openbox >/dev/null 2>&1 & sleep 1
  "$SHOT_DRIVER" "$@" & driver=$!
  sleep 3
  import -window root "$SHOT_OUT"
  kill $driver' _ "$scene" "$@"
echo "screenshot: $out"
