#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every C++ file is laid out as .clang-format says: lists the files that differ, with
# the command that fixes each, and exits 1 when there is any. Tables laid out by hand stand between
# "// clang-format off" and "// clang-format on", which the check leaves as they are.
#   scripts/check_format.sh
# CLANG_FORMAT names the program (default: clang-format on the PATH).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null; then
  echo "check_format: $clang_format was not found; scripts/setup.sh installs it (the clang-format package)" >&2
  exit 1
fi

files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find src tests bench -name '*.cpp' -o -name '*.h' | sort)
fi

differ=()
for f in "${files[@]}"; do
  [[ -f $f ]] || continue  # deleted from the work tree but not yet from the index
  "$clang_format" --dry-run --Werror "$f" >/dev/null 2>&1 || differ+=("$f")
done

if ((${#differ[@]} > 0)); then
  echo "check_format: ${#differ[@]} of ${#files[@]} files are not laid out as .clang-format says:"
  printf '  %s\n' "${differ[@]}"
  echo "Fix each with: clang-format -i FILE"
  exit 1
fi
echo "check_format: all ${#files[@]} files are laid out as .clang-format says"
