#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the same dumps and joins with the tools of two builds and reports every difference in
# output bytes, stdout, stderr or exit code: the check that a change to the engine which should not
# change what it does indeed does not.
#
#   scripts/compare_builds.sh OLD_BUILD NEW_BUILD [FOLDER...]
#
# Inputs: every .swf under the folders given (default: ../shared/corpus, the build's sample movies
# and the playback stage's work folder, where its fixtures are). Each file is dumped with every
# option, alone and with its neighbours in the sorted list joined in every mode (-a, -t, -T, -A),
# so that every file is a first and a later input. Exits 1 when anything differs.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
folders=("$@")
if ((${#folders[@]} == 0)); then
  folders=("$root/../shared/corpus" "$new/program/Samples" "$old/playback/work")
fi
mapfile -t files < <(for f in "${folders[@]}"; do [ -d "$f" ] && find "$f" -name '*.swf' -type f; done | sort -u)
n=${#files[@]}
((n > 0)) || { echo "no .swf files in ${folders[*]}"; exit 1; }

work=$(mktemp -d "$new/compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
differences=0 runs=0

# Runs one command line against both builds' tool (name: swfdump or swfcombine) and compares.
compare() {
  local tool=$1; shift
  local side
  for side in old new; do
    local dir=$old
    [ $side = new ] && dir=$new
    rm -f "$work/$side.swf" "$work/joined.swf"
    (cd "$work" && "$dir/src/tools/$tool" "${@//@OUT@/$work/joined.swf}" >"$work/$side.out" 2>"$work/$side.err")
    echo $? >"$work/$side.rc"
    [ -e "$work/joined.swf" ] && mv "$work/joined.swf" "$work/$side.swf"
  done
  runs=$((runs + 1))
  local what
  for what in out err rc swf; do
    if [ -e "$work/old.$what" ] || [ -e "$work/new.$what" ]; then
      if ! cmp -s "$work/old.$what" "$work/new.$what"; then
        differences=$((differences + 1))
        echo "DIFFERENT ($what): $tool $*"
        return
      fi
    fi
  done
}

for f in "${files[@]}"; do
  for option in "" -D -a -t -p -X -Y -r -f; do
    compare swfdump $option "$f"
  done
done
for ((i = 0; i < n; ++i)); do
  one=${files[$i]} two=${files[$(((i + 1) % n))]} three=${files[$(((i + 7) % n))]} four=${files[$(((i + 13) % n))]}
  for mode in -a -t -T -A; do
    compare swfcombine "$mode" -v -o @OUT@ "$one"
    compare swfcombine "$mode" -o @OUT@ "$one" "$two"
    compare swfcombine "$mode" -o @OUT@ "$one" "$three" "$four"
  done
done
echo "$n files, $runs runs of each build's tools: $differences differ"
((differences == 0))
