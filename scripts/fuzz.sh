#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for SECONDS (default
# 60), as many at once as there are cores (or FUZZ_JOBS). Fails on any finding; the input that broke a target
# is left in build-fuzz/findings/TARGET/. The grown corpora stay in build-fuzz/corpus/.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-60}

missing=()
for p in clang libclang-rt-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "fuzz: installing ${missing[*]}"
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVANTOREL_FUZZ=ON -DVANTOREL_SANITIZE=ON -DVANTOREL_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

seeds=$build/seeds
mkdir -p "$seeds" "$build/logs"
"$build/tests/fuzz/make_seeds" "$seeds"
shared_corpus=$root/../shared/corpus/tags
[ -d "$shared_corpus" ] || { echo "fuzz: no shared corpus at $shared_corpus; seeding with built files only"; shared_corpus=""; }

run_target() {
  local target=$1 corpus=$build/corpus/$1 findings=$build/findings/$1
  mkdir -p "$corpus" "$findings"
  # -timeout: no input may take more than a second to read; the join target reads, joins and
  # reads back four times per input, so it has four. -rss_limit_mb: a memory blow-up is a finding.
  local timeout=1
  [ "$target" = fuzz_combine ] && timeout=4
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$seeds" ${shared_corpus:+"$shared_corpus"} \
    >"$build/logs/$target.log" 2>&1
}

targets=(fuzz_header fuzz_tags fuzz_dump fuzz_combine)
pids=() names=() failed=0
for target in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= ${FUZZ_JOBS:-$(nproc)})); do sleep 1; done
  run_target "$target" & pids+=($!) names+=("$target")
done
for i in "${!pids[@]}"; do
  target=${names[$i]}
  if wait "${pids[$i]}"; then status=ok; else status=FINDING; failed=1; fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$target.log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -oE '(DONE|pulse|NEW|REDUCE|INITED) +cov: [0-9]+ ft: [0-9]+' "$build/logs/$target.log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || echo "cov: ?")
  echo "fuzz: $target: $status, ${seconds}s, $runs runs, $cov"
  if [ "$status" != ok ]; then tail -40 "$build/logs/$target.log"; fi
done
exit $failed
