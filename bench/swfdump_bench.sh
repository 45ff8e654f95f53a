#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures swfdump -D on a generated large file, uncompressed and zlib-compressed:
# throughput over the uncompressed size, CPU time and peak memory. The "typical" file holds data
# that compresses about 3:1, as real files do; the others hold data that repeats every 256 bytes.
# Not part of the test run; its short form is (BENCH_SHORT=1: files of 200 small blocks, one run).
#   [BENCH_SHORT=1] bench/swfdump_bench.sh [BUILD_DIR]
. "$(dirname "$0")/common.sh" "${1:-}" make_large_swf swfdump

blocks=20000 payload=2400  # about 50 MB of 140,000 tags
((short == 0)) || blocks=200 payload=240
for container in fws cws cws-typical; do
  file=$work/large.$container.swf
  data=()
  [ "$container" = cws-typical ] && data=(typical)
  make_input "$file" "${container%-typical}" "$blocks" "$payload" "${data[@]}"
  read -r best best_kb best_cpu < <(best_of_3 "$build/src/tools/swfdump" -D "$file")
  "$build/src/tools/swfdump" -D "$file" >"$work/dump.txt"  # the text the timed runs wrote
  dump_bytes=$(stat -c %s "$work/dump.txt")
  uncompressed=$(sed -n 1p "$work/dump.txt" | sed -E 's/.* ([0-9]+) bytes uncompressed.*/\1/')
  tags=$(sed -n 2p "$work/dump.txt" | sed -E 's/.* ([0-9]+) tags$/\1/')
  [[ $uncompressed =~ ^[0-9]+$ && $tags =~ ^[0-9]+$ ]] ||
    { echo "$bench_name: swfdump -D no longer gives the size and tag count on its first two lines" >&2; exit 1; }
  awk -v c="$container" -v u="$uncompressed" -v f="$(stat -c %s "$file")" -v s="$best" -v kb="$best_kb" \
      -v d="$dump_bytes" -v t="$tags" -v cpu="$best_cpu" -v r="$runs" 'BEGIN {
    printf "%s: file %.1f MB, uncompressed %.1f MB, %d tags, dump %.1f MB: best of %d %.2f s (%.2f s CPU) = %.0f MB/s uncompressed input, %.0f MB/s dump text, peak RSS %.0f MB\n",
      c, f/1e6, u/1e6, t, d/1e6, r, s, cpu, (s > 0 ? u/1e6/s : 0), (s > 0 ? d/1e6/s : 0), kb/1024 }'
done
