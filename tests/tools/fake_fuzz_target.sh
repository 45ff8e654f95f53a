#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Stands in for a libFuzzer target in the test of scripts/fuzz.sh: prints and exits as libFuzzer
# does, as the plan says for the name it is called by (FAKE_PLAN="fuzz_tags=busy ...", default
# pass), and notes every call in FAKE_CALLS.
#   pass   fuzzes without a finding
#   busy   times out while fuzzing; run again on the input, slow the first two times only
#   slow   times out while fuzzing and every time it is run again
#   oom    runs out of memory while fuzzing (and would pass if run again)
#   crash  crashes while fuzzing (and would pass if run again)
name=$(basename "$0")
echo "$name $*" >>"$FAKE_CALLS"
plan=pass
for p in ${FAKE_PLAN:-}; do [ "${p%%=*}" = "$name" ] && plan=${p#*=}; done
prefix="" fuzzing=0
for a in "$@"; do
  case $a in
    -artifact_prefix=*) prefix=${a#*=} ;;
    -max_total_time=*) fuzzing=1 ;;
  esac
done
timed_out() {
  echo "==1== ERROR: libFuzzer: timeout after 11 seconds"
  exit 70
}

if ((fuzzing)); then
  case $plan in
    pass) echo "stat::number_of_executed_units: 42"; echo "#42 DONE cov: 7 ft: 9"; exit 0 ;;
    busy | slow) printf 'input' >"${prefix}timeout-0123"; timed_out ;;
    oom) printf 'input' >"${prefix}oom-0123"
         echo "==1== ERROR: libFuzzer: out-of-memory (used: 2100Mb; exceeds: 2048Mb)"; exit 71 ;;
    crash) printf 'input' >"${prefix}crash-0123"; echo "==1==ERROR: AddressSanitizer: heap-buffer-overflow"; exit 1 ;;
  esac
fi
# Run again on one input: the calls so far tell which re-run this is.
calls=$(grep -c "^$name " "$FAKE_CALLS")  # this one included
case $plan in
  busy) ((calls <= 3)) && timed_out; exit 0 ;;
  slow) timed_out ;;
  *) exit 0 ;;
esac
