#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes a screenshot of a scene of the real window under a virtual X display with a window
# manager, so title bars and dialogs look as on a desktop.
#   scripts/screenshot.sh SCENE OUTPUT.png [LIST ENTRIES...]
# Scenes of the window (tests/app/screenshot_driver.cpp): window, browse, help, mode, tooltip,
# widened, play (the list's context menu over a sample), focus-NAME (the focus frame on the control
# NAME, e.g. focus-Text2); a window scene's name ending in -dark or -contrast (window-dark,
# window-contrast) plays it under a dark or a high-contrast palette. Scenes of a join
# (tests/join_job/join_screenshot.cpp): joining (the inputs being probed), combining (swfcombine
# writing the joined file, the bar past 80),
# done (the closing message naming two unreadable inputs).
# Builds in BUILD_DIR (default: build, the folder scripts/run.sh and scripts/test.sh use).
# Needs xvfb, openbox and imagemagick (installed here when missing). Uses its own settings.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/lib.sh"
scene=$1 out=$(realpath -m "$2"); shift 2
build=$(realpath -m "${BUILD_DIR:-$root/build}")
ensure_packages screenshot xvfb xauth openbox imagemagick >/dev/null
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config SHOT_OUT=$out
case $scene in
  joining|combining|done)
    cmake --build "$build" --target join_screenshot >/dev/null
    # The driver takes its own picture at the moment the scene is reached.
    export SHOT_DRIVER=$build/tests/join_job/join_screenshot
    xvfb-run -a -s '-screen 0 1024x768x24' bash -c '
      openbox >/dev/null 2>&1 & sleep 1
      "$SHOT_DRIVER" "$@"' _ "$scene" "$work/$scene" "$out" ;;
  play)
    cmake --build "$build" --target screenshot_driver vantorel_player_files >/dev/null
    export SHOT_DRIVER=$build/tests/app/screenshot_driver
    xvfb-run -a -s '-screen 0 1024x768x24' bash -c '
      openbox >/dev/null 2>&1 & sleep 1
      "$SHOT_DRIVER" play' ;;
  *)
    cmake --build "$build" --target screenshot_driver >/dev/null
    export SHOT_DRIVER=$build/tests/app/screenshot_driver
    xvfb-run -a -s '-screen 0 1024x768x24' bash -c '
      openbox >/dev/null 2>&1 & sleep 1
      "$SHOT_DRIVER" "$@" & driver=$!
      sleep 3
      import -window root "$SHOT_OUT"
      kill $driver' _ "$scene" "$@" ;;
esac
echo "screenshot: $out"
