#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the short form (BENCH_SHORT=1) of every benchmark and checks that each ran to its end and
# printed every row it prints in full, so that a benchmark cannot rot unseen between the times
# someone measures with it. It never checks a figure: the short forms run on tiny inputs once, on
# whatever else the machine is doing. scripts/test.sh runs it after the normal build; it takes
# seconds. Exits 1 naming each benchmark that failed or left out a row, with what it printed.
#   bench/short_forms.sh [BUILD_DIR]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
cd "$root" || exit 1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
export BENCH_SHORT=1 QT_QPA_PLATFORM=offscreen

targets=(make_large_swf deflate_floor swfdump swfcombine join_bench scan_bench)
if ! cmake --build "$build" --target "${targets[@]}" >"$log" 2>&1; then
  cat "$log"
  echo "benchmarks: cannot build ${targets[*]} in $build (a build with -DVANTOREL_BENCH=ON)"
  exit 1
fi

failed=()
# check NAME COMMAND... -- PATTERN COUNT [PATTERN COUNT...]: runs the command and expects it to
# succeed with COUNT lines matching each extended regular expression PATTERN.
check() {
  local name=$1 command=() status=0 problems=() pattern count got
  shift
  while [ "$1" != -- ]; do command+=("$1"); shift; done
  shift
  "${command[@]}" >"$log" 2>&1 || status=$?
  ((status == 0)) || problems+=("exit $status")
  while (($# > 0)); do
    pattern=$1 count=$2
    shift 2
    got=$(grep -cE -- "$pattern" "$log")
    ((got == count)) || problems+=("$got rows, not $count, like: $pattern")
  done
  if ((${#problems[@]} == 0)); then
    echo "benchmarks: $name: short form ok ($(wc -l <"$log") lines)"
    return
  fi
  sed 's/^/    /' "$log"
  printf 'benchmarks: %s: short form FAILED:\n' "$name"
  printf '    %s\n' "${problems[@]}"
  failed+=("$name")
}

n='[0-9.]+'
b=$(printf '%s' "$build" | sed 's/[][\\.*^$+?(){}|]/\\&/g')  # the build folder, as a pattern
check bench/swfdump_bench.sh bench/swfdump_bench.sh "$build" -- \
  "^(fws|cws|cws-typical): file $n MB, uncompressed $n MB, $n tags, dump $n MB: best of 1 $n s \($n s CPU\) = $n MB/s uncompressed input, $n MB/s dump text, peak RSS $n MB$" 3
# The build given twice runs the rounds of OLD_BUILD_DIR too.
check bench/swfcombine_bench.sh bench/swfcombine_bench.sh "$build" "$build" -- \
  "^(fws|cws) x[0-9 ]+: inputs $n MB each, output $n MB: swfcombine -a $n s \(peak $n MB\), cat $n s$" 4 \
  "^cws x3 of $n MB \($n MB uncompressed out\): floor $n s wall $n s CPU \(peak $n MB\); uncompressed floor \(inflate, write\) $n s; cat $n s, cat \+ sync $n s$" 1 \
  "^  $b: swfcombine -a (compressed|-u), $n MB: $n s wall $n s CPU \(peak $n MB\) = ${n}x its floor, ${n}x cat, ${n}x cat \+ sync$" 4 \
  "^  $b: swfcombine -a of the same inputs uncompressed \(FWS\): $n s wall $n s CPU \(peak $n MB\), ${n}x cat$" 2 \
  "^  $b: swfcombine -a of 3 inputs without code, versions 6 and 10 in turn \(CWS\): $n s wall $n s CPU \(peak $n MB\)$" 2
check build/bench/join_bench "$build/bench/join_bench" -- \
  "^3 inputs of $n MB \(dump of one: $n MB\), best of 1 runs:$" 1 \
  "^  whole job +$n s$" 1 \
  "^  tools alone +$n s  \(swfdump -D $n s, swfcombine $n s\)$" 1 \
  "^  overhead per input +-?$n ms  \(goal: under 20 ms\)$" 1
check build/bench/scan_bench "$build/bench/scan_bench" -- \
  "^tree: 200 files \($n SWF by name\) in 20 folders, made in $n s$" 1 \
  "^find DIR -iname '\*.swf': $n paths, best of 1 $n s$" 1 \
  "^parts: $n folders found in $n s, $n names listed in $n s$" 1 \
  "^list: $n rows appended in groups of 18 in $n s$" 1 \
  "^\"Add All SWF Files In Folder\" run 1: $n items in $n s; event loop ran $n times, longest gap $n ms$" 1 \
  "^drop of the folder \(every file\): 200 items in $n s; longest gap $n ms$" 1

if ((${#failed[@]})); then
  echo "benchmarks: the short forms of ${failed[*]} failed (run one alone: BENCH_SHORT=1 COMMAND)"
  exit 1
fi
