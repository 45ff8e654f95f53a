#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for SECONDS (default
# 60), as many at once as there are cores (or FUZZ_JOBS). Fails on any finding; the input that broke a target
# is left in build-fuzz/findings/TARGET/. The grown corpora stay in build-fuzz/corpus/.
#   scripts/fuzz.sh [--short] [SECONDS]
# --short (the test command's run): a busy machine must not fail it on time alone. The fuzzers get
# ten times the time budget per input; an input that still times out is run alone three more times
# within the strict budget, and fails the run only when it is slow every time. Crashes and memory
# findings fail at once, as in a long run.
# For testing this script: FUZZ_BIN_DIR=DIR runs the targets found in DIR instead of building them
# (no clang, no cmake); FUZZ_BUILD_DIR=DIR puts corpora, findings and logs in DIR (default build-fuzz).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
case ${1:-} in -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;; esac
short=0
if [ "${1:-}" = --short ]; then short=1; shift; fi
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-build-fuzz}
bin=${FUZZ_BIN_DIR:-}

if [ -z "$bin" ]; then
  . scripts/lib.sh
  ensure_packages fuzz clang libclang-rt-dev
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVANTOREL_FUZZ=ON -DVANTOREL_SANITIZE=ON -DVANTOREL_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" >/dev/null
  bin=$build/tests/fuzz
fi

seeds=$build/seeds
mkdir -p "$seeds" "$build/logs"
[ -x "$bin/make_seeds" ] && "$bin/make_seeds" "$seeds"
shared_corpus=$root/../shared/corpus/tags
[ -d "$shared_corpus" ] || { echo "fuzz: no shared corpus at $shared_corpus; seeding with built files only"; shared_corpus=""; }

# The budget per input: no input may take more than a second to read; the join target reads,
# joins and reads back four times per input, so it has four.
strict_timeout() { if [ "$1" = fuzz_combine ]; then echo 4; else echo 1; fi; }

fuzzer() {  # runs a target with the sanitizers' settings and a memory limit: a blow-up is a finding
  local target=$1; shift
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$bin/$target" -rss_limit_mb=2048 "$@"
}

is_timeout() { grep -q 'ERROR: libFuzzer: timeout' "$1"; }

# Runs one target; leaves a one-line verdict in logs/TARGET.verdict ("ok" or "FINDING", then why)
# and returns non-zero on a finding.
run_target() {
  local target=$1 corpus=$build/corpus/$1 findings=$build/findings/$1 log=$build/logs/$1.log
  local verdict=$build/logs/$1.verdict strict timeout
  mkdir -p "$corpus" "$findings"
  strict=$(strict_timeout "$target")
  timeout=$strict
  ((short)) && timeout=$((strict * 10))
  if fuzzer "$target" -max_total_time="$seconds" -timeout="$timeout" -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" "$seeds" ${shared_corpus:+"$shared_corpus"} >"$log" 2>&1; then
    echo "ok" >"$verdict"
    return 0
  fi
  if ! ((short)) || ! is_timeout "$log"; then
    echo "FINDING" >"$verdict"
    return 1
  fi
  # A timeout in the short run: slow input, or a machine too busy to run it in time? Run the input
  # alone within the strict budget; it is a finding only when it is slow every time.
  local input passed=0 slow=0 run rerun_log
  input=$(ls -t "$findings"/timeout-* 2>/dev/null | head -1 || true)
  if [ -z "$input" ]; then
    echo "FINDING, a timeout that left no input to run again" >"$verdict"
    return 1
  fi
  for run in 1 2 3; do
    rerun_log=$build/logs/$target.rerun$run.log
    if fuzzer "$target" -timeout="$strict" "$input" >"$rerun_log" 2>&1; then
      passed=$((passed + 1))
    elif is_timeout "$rerun_log"; then
      slow=$((slow + 1))
    else
      echo "FINDING, the input that timed out crashed when run again ($rerun_log)" >"$verdict"
      return 1
    fi
  done
  if ((passed > 0)); then
    # Not a finding: keep the input out of findings/, where it would pass for one.
    mkdir -p "$build/busy-timeouts/$target"
    mv "$input" "$build/busy-timeouts/$target/"
    echo "ok, timeout on a busy machine, passed on re-run ($passed of 3 within the budget of ${strict} s)" >"$verdict"
    return 0
  fi
  echo "FINDING, slow every time: a real timeout finding (3 of 3 over the budget of ${strict} s; input $input)" >"$verdict"
  return 1
}

targets=(fuzz_header fuzz_tags fuzz_dump fuzz_combine)
pids=() names=() failed=0
for target in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= ${FUZZ_JOBS:-$(nproc)})); do sleep 1; done
  run_target "$target" & pids+=($!) names+=("$target")
done
for i in "${!pids[@]}"; do
  target=${names[$i]}
  wait "${pids[$i]}" || failed=1
  status=$(cat "$build/logs/$target.verdict" 2>/dev/null || echo "FINDING, no verdict")
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$target.log" | grep -o '[0-9]*$' || echo "?")
  cov=$(grep -oE '(DONE|pulse|NEW|REDUCE|INITED) +cov: [0-9]+ ft: [0-9]+' "$build/logs/$target.log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || echo "cov: ?")
  echo "fuzz: $target: $status, ${seconds}s, $runs runs, $cov"
  case $status in ok*) ;; *) tail -40 "$build/logs/$target.log" ;; esac
done
exit $failed
