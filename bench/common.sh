# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the benchmark scripts. Source it with the script's build folder argument and the
# targets it needs:  . "$(dirname "$0")/common.sh" "${1:-}" TARGET...
# Builds the targets (none when none are given) and sets root, build, work (a scratch folder
# removed on exit), short and runs.
#
# BENCH_SHORT=1 asks for the short form: small inputs, one run of each command. It proves that the
# script still runs end to end and prints every row (bench/short_forms.sh runs it in the test
# command); its figures mean nothing. Anything that fails stops the script, which then says so
# under what failed, so a short form that breaks cannot pass unnoticed.
set -euo pipefail
bench_name=bench/$(basename "$0")
work=$(mktemp -d)
trap 'status=$?; rm -rf "$work"; ((status == 0)) || echo "$bench_name: FAILED (exit $status)" >&2' EXIT
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
shift
short=0
[ "${BENCH_SHORT:-0}" = 0 ] || short=1
runs=3
((short == 0)) || runs=1
((short == 0)) || echo "$bench_name: short form (small inputs, one run each): the figures mean nothing"
(($# == 0)) || cmake --build "$build" --target "$@" >"$work/build.log" || { cat "$work/build.log"; exit 1; }

# Runs a command $runs times (its output thrown away) and prints "seconds peak_kb cpu_seconds" of
# the fastest run: the best of three is the figure least disturbed by other work. When a run fails
# it says so and prints nothing, so that the `read` of its figures fails and stops the script.
#   best_of_3 COMMAND [ARGUMENTS...]
best_of_3() {
  local best="" best_kb="" best_cpu="" s kb user sys times status
  times=$(mktemp)
  for _ in $(seq 1 "$runs"); do
    status=0
    /usr/bin/time -f "%e %M %U %S" -o "$times" "$@" >/dev/null || status=$?
    if ((status != 0)); then
      echo "$bench_name: exit $status from: $*" >&2
      rm -f "$times"
      return "$status"
    fi
    read -r s kb user sys <"$times"
    if [ -z "$best" ] || awk "BEGIN{exit !($s < $best)}"; then
      best=$s; best_kb=$kb; best_cpu=$(awk "BEGIN{print $user + $sys}")
    fi
  done
  rm -f "$times"
  echo "$best $best_kb $best_cpu"
}

# Writes a generated input with bench/make_large_swf (its arguments); what it says goes to the
# terminal only when it fails.
#   make_input OUTPUT (fws|cws) [BLOCKS] [PAYLOAD] [typical] [nocode] [version=N]
make_input() {
  "$build/bench/make_large_swf" "$@" 2>"$work/make_large_swf.log" || {
    local status=$?
    cat "$work/make_large_swf.log" >&2
    return "$status"
  }
}
