#!/usr/bin/env bash
# Screenshots of a join in the real window under a virtual X display with a window manager:
# the window while the inputs are probed, and the "Done." message naming two unreadable inputs.
#   tests/join/join_screenshots.sh [BUILD_DIR] [OUTPUT_FOLDER]   (default: build-join, /tmp)
# Needs xvfb-run, openbox (optional, for title bars) and ImageMagick's import.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build-join}")
out=$(realpath -m "${2:-/tmp}")
cmake --build "$build" --target join_screenshot >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config DRIVER=$build/tests/join/join_screenshot
for scene in joining done; do
  xvfb-run -a -s '-screen 0 1024x768x24' bash -c '
    command -v openbox >/dev/null && { openbox >/dev/null 2>&1 & sleep 1; }
    "$DRIVER" "$@"' _ "$scene" "$work/$scene" "$out/join-$scene.png"
  echo "screenshot: $out/join-$scene.png"
done
