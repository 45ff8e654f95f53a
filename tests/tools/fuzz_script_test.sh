#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/fuzz.sh's verdicts, with stand-in targets (fake_fuzz_target.sh) in place of the
# libFuzzer builds: in the short run a timeout is run again and fails only when slow every time,
# memory and crash findings fail at once, and the long run keeps the strict budget.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fuzz=$here/../../scripts/fuzz.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
for t in fuzz_header fuzz_tags fuzz_dump fuzz_combine; do ln -s "$here/fake_fuzz_target.sh" "$work/bin/$t"; done

passed=0 failed=0
check() {  # check WHAT COMMAND...: passes when the command succeeds
  local what=$1; shift
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $what"; fi
}
has() { grep -qF -- "$2" "$1"; }
hasnt() { ! grep -qF -- "$2" "$1"; }

# run NAME EXPECTED_EXIT PLAN [fuzz.sh arguments]: the report goes to $work/NAME.out
run() {
  local name=$1 expected=$2 plan=$3 rc; shift 3
  mkdir -p "$work/$name"
  FUZZ_JOBS=4 FUZZ_BIN_DIR=$work/bin FUZZ_BUILD_DIR=$work/$name/build FAKE_CALLS=$work/$name/calls FAKE_PLAN=$plan \
    "$fuzz" "$@" >"$work/$name.out" 2>&1
  rc=$?
  check "$name: exit $expected (got $rc)" test "$rc" = "$expected"
}

# Short run, one target of each kind.
run short 1 "fuzz_tags=busy fuzz_dump=slow fuzz_combine=oom" --short 5
out=$work/short.out calls=$work/short/calls
check "a passing target is ok" has "$out" "fuzz: fuzz_header: ok, 5s, 42 runs, cov: 7 ft: 9"
check "a timeout that passes on re-run is ok" \
  has "$out" "fuzz: fuzz_tags: ok, timeout on a busy machine, passed on re-run (1 of 3 within the budget of 1 s)"
check "a timeout slow every time is a finding" \
  has "$out" "fuzz: fuzz_dump: FINDING, slow every time: a real timeout finding (3 of 3 over the budget of 1 s"
check "a memory finding fails at once" has "$out" "fuzz: fuzz_combine: FINDING, 5s"
check "fuzzing gets ten times the budget" has "$calls" "fuzz_tags -rss_limit_mb=2048 -max_total_time=5 -timeout=10 "
check "the join target's budget too" has "$calls" "fuzz_combine -rss_limit_mb=2048 -max_total_time=5 -timeout=40 "
check "re-runs keep the strict budget" \
  test "$(grep -c "^fuzz_tags -rss_limit_mb=2048 -timeout=1 .*/findings/fuzz_tags/timeout-0123$" "$calls")" = 3
check "the slow input is run three times" test "$(grep -c "^fuzz_dump .*-timeout=1 " "$calls")" = 3
check "a memory finding is not run again" test "$(grep -c "^fuzz_combine " "$calls")" = 1
check "a busy timeout leaves findings/" test ! -e "$work/short/build/findings/fuzz_tags/timeout-0123"
check "a busy timeout is kept aside" test -e "$work/short/build/busy-timeouts/fuzz_tags/timeout-0123"
check "a real timeout stays in findings/" test -e "$work/short/build/findings/fuzz_dump/timeout-0123"

# Short run where time was the only trouble: it passes.
run busy_only 0 "fuzz_header=busy" --short 5
check "only busy: reported" has "$work/busy_only.out" "fuzz: fuzz_header: ok, timeout on a busy machine"

# A crash in the short run is not run again.
run crash 1 "fuzz_header=crash" --short 5
check "a crash fails at once" has "$work/crash.out" "fuzz: fuzz_header: FINDING, 5s"
check "a crash is not run again" test "$(grep -c "^fuzz_header " "$work/crash/calls")" = 1

# The long run: strict budget, a timeout is a finding as it is.
run long 1 "fuzz_tags=busy" 5
check "long run: strict budget" has "$work/long/calls" "fuzz_tags -rss_limit_mb=2048 -max_total_time=5 -timeout=1 "
check "long run: a timeout is a finding" has "$work/long.out" "fuzz: fuzz_tags: FINDING, 5s"
check "long run: no re-run" test "$(grep -c "^fuzz_tags " "$work/long/calls")" = 1
check "long run: no busy verdict" hasnt "$work/long.out" "busy machine"

if ((failed)); then
  for f in "$work"/*.out; do echo "== $f"; cat "$f"; done
fi
echo "$passed passed, $failed failed"
((failed == 0))
