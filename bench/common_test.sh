#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What bench/common.sh promises the benchmarks, with a stand-in benchmark and a stand-in input
# generator: a timed command or an input that fails stops the benchmark with an exit code and its
# name (so that the short forms in the test command cannot pass on a broken benchmark), the full
# form times a command three times and the short form once, and the scratch folder goes either way.
set -uo pipefail
common=$(cd "$(dirname "$0")" && pwd)/common.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/bench"
# The stand-in generator writes its output, or fails as the real one does on a word it does not know.
cat >"$work/build/bench/make_large_swf" <<'GENERATOR'
#!/usr/bin/env bash
for word in "$@"; do
  [ "$word" != bad ] || { echo "make_large_swf: unknown word bad (typical, nocode, version=N)" >&2; exit 2; }
done
echo "$1: 1 blocks, 3 bytes" >&2
printf 'FWS' >"$1"
GENERATOR
chmod +x "$work/build/bench/make_large_swf"

passed=0 failed=0
check() {  # check WHAT COMMAND...: passes when the command succeeds
  local what=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $what"; fi
}
has() { grep -qE -- "$2" "$1"; }
hasnt() { ! grep -qE -- "$2" "$1"; }

# run NAME SHORT BODY EXIT ERR_PATTERN OUT_PATTERN CALLS: runs BODY as the stand-in benchmark with
# BENCH_SHORT=SHORT and expects exit EXIT (or "fail": any but 0), stderr and stdout matching the
# patterns ("" for an empty stream), and CALLS lines in the calls file ("-": not counted).
run() {
  local name=$1 short=$2 body=$3 exit=$4 err=$5 out=$6 calls=$7 rc dir=$work/$1
  mkdir -p "$dir"
  printf '%s\n' '#!/usr/bin/env bash' ". '$common' '$work/build'" "calls='$dir/calls'" \
    "echo \"\$work\" >'$dir/scratch'" "$body" >"$dir/standin_bench.sh"
  : >"$dir/calls"
  BENCH_SHORT=$short bash "$dir/standin_bench.sh" >"$dir/out" 2>"$dir/err"
  rc=$?
  if [ "$exit" = fail ]; then
    check "$name: fails (got exit $rc)" test "$rc" != 0
  else
    check "$name: exit $exit (got $rc)" test "$rc" = "$exit"
  fi
  if [ -z "$err" ]; then check "$name: nothing on stderr" test ! -s "$dir/err"; else check "$name: stderr" has "$dir/err" "$err"; fi
  if [ -z "$out" ]; then check "$name: nothing on stdout" test ! -s "$dir/out"; else check "$name: stdout" has "$dir/out" "$out"; fi
  [ "$calls" = - ] || check "$name: $calls runs (got $(wc -l <"$dir/calls"))" test "$(wc -l <"$dir/calls")" = "$calls"
  check "$name: its scratch folder is gone" test ! -e "$(cat "$dir/scratch")"
  check "$name: no row of a failed run" hasnt "$dir/out" "^row"
}

# The stand-in benchmarks' bodies: "row" is what a benchmark must not print after a failure.
timed='read -r s kb cpu < <(best_of_3 sh -c '\''echo run >>"$0"'\'' "$calls"); echo "ok $s $kb $cpu"'
timed_false='read -r s < <(best_of_3 false); echo "row $s"'
timed_exit_3='read -r s < <(best_of_3 sh -c "exit 3"); echo "row $s"'
input='make_input "$work/in.swf" fws 1; test -s "$work/in.swf"; echo made'
bad_input='make_input "$work/in.swf" fws 1 bad; echo row'
plain_false='false; echo row'
figures='^ok [0-9.]+ [0-9]+ [0-9.]+$'
named='^bench/standin_bench.sh:'
#   NAME              SHORT BODY             EXIT  STDERR                                      STDOUT            CALLS
run full_form         0     "$timed"         0     ""                                          "$figures"        3
run empty_is_full     ""    "$timed"         0     ""                                          "$figures"        3
run short_form        1     "$timed"         0     ""                                          "$figures"        1
run short_notice      1     "$timed"         0     ""                                          "$named short form" 1
run timed_run_fails   0     "$timed_false"   fail  "$named exit 1 from: false$"                ""                -
run short_run_fails   1     "$timed_exit_3"  fail  "$named exit 3 from: sh -c exit 3$"         "$named short form" -
run failure_is_named  1     "$timed_exit_3"  fail  "$named FAILED \(exit [1-9][0-9]*\)$"       "$named short form" -
run input_made        0     "$input"         0     ""                                          "^made$"          -
run input_fails       0     "$bad_input"     2     "^make_large_swf: unknown word bad"         ""                -
run input_named       0     "$bad_input"     2     "$named FAILED \(exit 2\)$"                 ""                -
run plain_failure     0     "$plain_false"   1     "$named FAILED \(exit 1\)$"                 ""                -

echo "bench/common.sh: $passed passed, $failed failed"
((failed == 0))
