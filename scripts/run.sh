#!/usr/bin/env bash
# Sets up and builds the project, then starts it. The desktop window arrives in later work; until
# then this runs the swfdump tool with the arguments given (its help when there are none).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" >/dev/null
if (($# == 0)); then set -- -h; fi
exec build/src/tools/swfdump "$@"
