#!/usr/bin/env bash
# Measures swfcombine on N generated inputs of about 1 MB each (mixed tag kinds), uncompressed
# and zlib-compressed, next to `cat` of the same files (the I/O floor), for N = 2, 10 and 50:
# best of 3 wall time, CPU time and peak memory. Then the case of 50 inputs of 3.3 MB, uncompressed
# and compressed (with data that compresses about 3:1, as real files do), written compressed (the
# default for compressed inputs) and uncompressed (-u). Not part of the test run.
#   bench/swfcombine_bench.sh [BUILD_DIR]
. "$(dirname "$0")/common.sh" "${1:-}" make_large_swf swfcombine

for container in fws cws; do
  # 400 blocks of seven tags make about 1 MB uncompressed.
  "$build/bench/make_large_swf" "$work/one.$container.swf" "$container" 400 2>/dev/null
  for n in 2 10 50; do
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
# within the 65,535 characters one file can hold. `cat` copies the uncompressed files.
"$build/bench/make_large_swf" "$work/big.fws.swf" fws 430 7400 typical 2>/dev/null
"$build/bench/make_large_swf" "$work/big.cws.swf" cws 430 7400 typical 2>/dev/null
plain=()
for i in $(seq 1 50); do cp "$work/big.fws.swf" "$work/plain$i.swf"; plain+=("$work/plain$i.swf"); done
read -r cat_s _ cat_cpu < <(best_of_3 sh -c 'cat "$@" > "$0"' "$work/cat.out" "${plain[@]}")
for container in fws cws; do
  inputs=()
  for i in $(seq 1 50); do cp "$work/big.$container.swf" "$work/big$i.swf"; inputs+=("$work/big$i.swf"); done
  for output in "" -u -z; do
    read -r join_s join_kb join_cpu < <(best_of_3 "$build/src/tools/swfcombine" $output -o "$work/out.swf" -a "${inputs[@]}")
    awk -v c="$container" -v o="${output:-default}" -v ib="$(stat -c %s "$work/big.$container.swf")" \
        -v ob="$(stat -c %s "$work/out.swf")" -v js="$join_s" -v jc="$join_cpu" -v jk="$join_kb" -v cs="$cat_s" \
        -v cc="$cat_cpu" 'BEGIN {
      printf "%s x50 of %.1f MB, output %s %.1f MB: swfcombine -a %.2f s wall %.2f s CPU (peak %.0f MB), cat %.2f s wall %.2f s CPU\n",
        c, ib/1e6, o, ob/1e6, js, jc, jk/1024, cs, cc }'
  done
done
