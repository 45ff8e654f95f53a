#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The licence is stated where readers and tools look for it: the full text in LICENSE, an SPDX
# line near the top of every source file, the same licence in the AppStream data and in the
# package's copyright file.
#   licence_test.sh SOURCE_DIR METAINFO
set -euo pipefail
root=$1 metainfo=$2
tag='SPDX-License-Identifier: GPL-3.0-or-later'
fail=0

grep -q 'GNU GENERAL PUBLIC LICENSE' "$root/LICENSE" && grep -q 'Version 3, 29 June 2007' "$root/LICENSE" ||
  { echo "LICENSE does not hold the GPL version 3"; fail=1; }

missing=$(cd "$root" && find src tests bench scripts cmake docs/man .ci CMakeLists.txt -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.in' -o -name '*.sh' -o -name '*.cmake' -o -name 'CMakeLists.txt' \
     -o -name '*.mjs' -o -name '*.cjs' -o -name '*.1' -o -name '*.desktop' -o -path '.ci/run' \) \
  ! -name 'changelog.in' -print | sort | while read -r f; do
    head -n 3 "$f" | grep -qF "$tag" || echo "$f"
  done)
if [ -n "$missing" ]; then
  echo "without the line \"$tag\" in their first three lines:"
  echo "$missing"
  fail=1
fi

grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
  { echo "$metainfo: project_license is not GPL-3.0-or-later"; fail=1; }
copyright="$root/src/resources/debian/copyright"
grep -q '^License: GPL-3+$' "$copyright" && grep -q '/usr/share/common-licenses/GPL-3' "$copyright" ||
  { echo "$copyright: the files are not under GPL-3+"; fail=1; }
exit $fail
