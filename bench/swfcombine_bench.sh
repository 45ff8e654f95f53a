#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures swfcombine on N generated inputs of about 1 MB each (mixed tag kinds), uncompressed
# and zlib-compressed, next to `cat` of the same files (the I/O floor), for N = 2, 10 and 50:
# best of 3 wall time, CPU time and peak memory. Then the case of 50 inputs of 3.3 MB, uncompressed
# and compressed (with data that compresses about 3:1, as real files do), written compressed (the
# default for compressed inputs) and uncompressed (-u). Not part of the test run; its short form
# is (BENCH_SHORT=1: inputs of 20 small blocks, N = 2 and 3, and 3 inputs where 50 are, one run).
#   [BENCH_SHORT=1] bench/swfcombine_bench.sh [BUILD_DIR] [OLD_BUILD_DIR]
. "$(dirname "$0")/common.sh" "${1:-}" make_large_swf swfcombine

one_blocks=400 counts=(2 10 50) big_blocks=430 big_payload=7400 many=50
((short == 0)) || one_blocks=20 counts=(2 3) big_blocks=20 big_payload=740 many=3
# x/y of two times, 0 where y is 0 (a time too short to measure).
ratio='function ratio(x, y) { return y > 0 ? x / y : 0 }'

for container in fws cws; do
  # 400 blocks of seven tags make about 1 MB uncompressed.
  make_input "$work/one.$container.swf" "$container" "$one_blocks"
  for n in "${counts[@]}"; do
    inputs=()
    for i in $(seq 1 "$n"); do
      cp "$work/one.$container.swf" "$work/in$i.$container.swf"
      inputs+=("$work/in$i.$container.swf")
    done
    read -r join_s join_kb _ < <(best_of_3 "$build/src/tools/swfcombine" -o "$work/out.swf" -a "${inputs[@]}")
    out_bytes=$(stat -c %s "$work/out.swf")
    read -r cat_s _ < <(best_of_3 sh -c 'cat "$@" > "$0"' "$work/cat.out" "${inputs[@]}")
    in_bytes=$(stat -c %s "$work/one.$container.swf")
    awk -v c="$container" -v n="$n" -v ib="$in_bytes" -v ob="$out_bytes" -v js="$join_s" -v jk="$join_kb" -v cs="$cat_s" 'BEGIN {
      printf "%s x%-2d: inputs %.2f MB each, output %.1f MB: swfcombine -a %.2f s (peak %.0f MB), cat %.2f s\n",
        c, n, ib/1e6, ob/1e6, js, jk/1024, cs }'
  done
done

# The case of 50 copies of a 3.3 MB file: 430 blocks with 7.4 KB of data each keep the 50 inputs
# within the 65,535 characters one file can hold. The floors beside it: deflate_floor (inflating the
# compressed inputs and deflating their bytes with libdeflate, both on every core, nothing joined),
# `cat` of a file of the uncompressed output's size, and the same copy synced to the disk (as the
# tools sync their output before it takes its name). OLD_BUILD_DIR, when given, is another build
# whose tools run in the same rounds, so that both are measured on the same machine at once.
old=${2:-}
[ -z "$old" ] || old=$(cd "$old" && pwd)
cmake --build "$build" --target deflate_floor >"$work/build.log" || { cat "$work/build.log"; exit 1; }
make_input "$work/big.fws.swf" fws "$big_blocks" "$big_payload" typical
make_input "$work/big.cws.swf" cws "$big_blocks" "$big_payload" typical
compressed=()
for i in $(seq 1 "$many"); do cp "$work/big.cws.swf" "$work/big$i.swf"; compressed+=("$work/big$i.swf"); done
"$build/src/tools/swfcombine" -u -o "$work/plain.swf" -a "${compressed[@]}"
# Each run writes a new file, not over the last one (whose removal would be timed too).
fresh=(sh -c 'rm -f "$0" "$1"; shift; exec "$@"' "$work/out.swf" "$work/cat.out")
read -r floor_s floor_kb floor_cpu < <(best_of_3 "$build/bench/deflate_floor" "$work/out.swf" 1 "${compressed[@]}")
read -r inflate_s _ < <(best_of_3 "${fresh[@]}" "$build/bench/deflate_floor" "$work/out.swf" none "${compressed[@]}")
read -r cat_s _ < <(best_of_3 "${fresh[@]}" sh -c 'cat "$0" > "$1"' "$work/plain.swf" "$work/cat.out")
read -r sync_s _ < <(best_of_3 "${fresh[@]}" dd if="$work/plain.swf" of="$work/cat.out" bs=1M conv=fsync status=none)
printf 'cws x%d of %.1f MB (%.1f MB uncompressed out): floor %.2f s wall %.2f s CPU (peak %.0f MB); uncompressed floor (inflate, write) %.2f s; cat %.2f s, cat + sync %.2f s\n' \
  "$many" "$(awk -v b="$(stat -c %s "$work/big.cws.swf")" 'BEGIN{print b/1e6}')" "$(awk -v b="$(stat -c %s "$work/plain.swf")" 'BEGIN{print b/1e6}')" \
  "$floor_s" "$floor_cpu" "$(awk -v k="$floor_kb" 'BEGIN{print k/1024}')" "$inflate_s" "$cat_s" "$sync_s"
for tools in "$build" ${old:+"$old"}; do
  for output in "" -u; do
    read -r join_s join_kb join_cpu < <(best_of_3 "${fresh[@]}" "$tools/src/tools/swfcombine" $output -o "$work/out.swf" -a "${compressed[@]}")
    awk -v t="$tools" -v o="${output:-compressed}" -v ob="$(stat -c %s "$work/out.swf")" -v js="$join_s" -v jc="$join_cpu" \
        -v jk="$join_kb" -v fs="$([ -z "$output" ] && echo "$floor_s" || echo "$inflate_s")" -v cs="$cat_s" -v ss="$sync_s" "$ratio"' BEGIN {
      printf "  %s: swfcombine -a %s, %.1f MB: %.2f s wall %.2f s CPU (peak %.0f MB) = %.2fx its floor, %.1fx cat, %.1fx cat + sync\n",
        t, o, ob/1e6, js, jc, jk/1024, ratio(js, fs), ratio(js, cs), ratio(js, ss) }'
  done
done
plain=()
for i in $(seq 1 "$many"); do cp "$work/big.fws.swf" "$work/plain$i.swf"; plain+=("$work/plain$i.swf"); done
for tools in "$build" ${old:+"$old"}; do
  read -r join_s join_kb join_cpu < <(best_of_3 "${fresh[@]}" "$tools/src/tools/swfcombine" -o "$work/out.swf" -a "${plain[@]}")
  awk -v t="$tools" -v js="$join_s" -v jc="$join_cpu" -v jk="$join_kb" -v cs="$cat_s" "$ratio"' BEGIN {
    printf "  %s: swfcombine -a of the same inputs uncompressed (FWS): %.2f s wall %.2f s CPU (peak %.0f MB), %.1fx cat\n",
      t, js, jc, jk/1024, ratio(js, cs) }'
done

# 50 inputs of 3.3 MB without code, of versions 6 and 10 in turn: no input's code keeps it from
# being a clip, so none is carried as a movie of its own and the join costs what it cost before
# inputs were carried for their version (compare with OLD_BUILD in the same rounds).
make_input "$work/nocode6.swf" cws "$big_blocks" "$big_payload" typical nocode version=6
make_input "$work/nocode10.swf" cws "$big_blocks" "$big_payload" typical nocode version=10
codeless=()
for i in $(seq 1 "$many"); do
  cp "$work/nocode$((i % 2 ? 6 : 10)).swf" "$work/codeless$i.swf"
  codeless+=("$work/codeless$i.swf")
done
for tools in "$build" ${old:+"$old"}; do
  read -r join_s join_kb join_cpu < <(best_of_3 "${fresh[@]}" "$tools/src/tools/swfcombine" -o "$work/out.swf" -a "${codeless[@]}")
  awk -v t="$tools" -v n="$many" -v js="$join_s" -v jc="$join_cpu" -v jk="$join_kb" 'BEGIN {
    printf "  %s: swfcombine -a of %d inputs without code, versions 6 and 10 in turn (CWS): %.2f s wall %.2f s CPU (peak %.0f MB)\n",
      t, n, js, jc, jk/1024 }'
done
