#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures swfdump -D on a generated large file, uncompressed and zlib-compressed:
# throughput over the uncompressed size, CPU time and peak memory. The "typical" file holds data
# that compresses about 3:1, as real files do. Not part of the test run.
#   bench/swfdump_bench.sh [BUILD_DIR]
. "$(dirname "$0")/common.sh" "${1:-}" make_large_swf swfdump

for container in fws cws cws-typical; do
  file=$work/large.$container.swf
  data=plain
  [ "$container" = cws-typical ] && data=typical
  "$build/bench/make_large_swf" "$file" "${container%-typical}" 20000 2400 "$data" 2>/dev/null
  read -r best best_kb best_cpu < <(best_of_3 "$build/src/tools/swfdump" -D "$file")
  "$build/src/tools/swfdump" -D "$file" >"$work/dump.txt"  # the text the timed runs wrote
  dump_bytes=$(stat -c %s "$work/dump.txt")
  uncompressed=$(sed -n 1p "$work/dump.txt" | sed -E 's/.* ([0-9]+) bytes uncompressed.*/\1/')
  tags=$(sed -n 2p "$work/dump.txt" | sed -E 's/.* ([0-9]+) tags$/\1/')
  /usr/bin/time -f "%e" -o "$work/cat" cat "$work/dump.txt" >/dev/null
  awk -v c="$container" -v u="$uncompressed" -v f="$(stat -c %s "$file")" -v s="$best" -v kb="$best_kb" \
      -v d="$dump_bytes" -v t="$tags" -v cpu="$best_cpu" 'BEGIN {
    printf "%s: file %.1f MB, uncompressed %.1f MB, %d tags, dump %.1f MB: best of 3 %.2f s (%.2f s CPU) = %.0f MB/s uncompressed input, %.0f MB/s dump text, peak RSS %.0f MB\n",
      c, f/1e6, u/1e6, t, d/1e6, s, cpu, (s > 0 ? u/1e6/s : 0), (s > 0 ? d/1e6/s : 0), kb/1024 }'
done
