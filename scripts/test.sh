#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs every test twice: a normal build, then one with AddressSanitizer and
# UndefinedBehaviorSanitizer; the benchmarks' short forms after the normal build (that each still
# runs and prints its rows; no figure is checked); then a short run of every fuzz target. Exits
# non-zero when anything fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== normal build"
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== benchmarks' short forms (each runs to its end and prints its rows)"
bench/short_forms.sh build
echo "== sanitizer build (ASan + UBSan)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DVANTOREL_SANITIZE=ON -DVANTOREL_BENCH=OFF
echo "== short fuzz run (60 s a target)"
scripts/fuzz.sh --short 60
echo "== playback stage (joined files played in the shared real player)"
scripts/playback.sh build
