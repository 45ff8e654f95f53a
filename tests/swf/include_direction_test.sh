#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The engine's parts include only downward, in the order below, and what the tools, the
# generators and the benchmarks include of it is its interface only. The build already refuses an
# upward include in a file it compiles; this also finds one in a header that only higher parts
# include, and a public header that includes an internal one.
#
#   include_direction_test.sh SOURCE_DIR PUBLIC_HEADERS_LIST
set -uo pipefail
src=$1/src
public_list=$2
parts=(base file tags code join dump)
failures=0

rank() {
  local i
  for i in "${!parts[@]}"; do [ "${parts[$i]}" = "$1" ] && { echo "$i"; return; }; done
  echo -1
}

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The engine's own includes: "part/header.h" of its own part or a lower one, never a bare name.
for part in "${parts[@]}"; do
  own=$(rank "$part")
  while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")
    target=${included%%/*}
    [ "$target" = "$included" ] && { fail "$file includes \"$included\" without its part"; continue; }
    r=$(rank "$target")
    if [ "$r" -lt 0 ]; then
      fail "$file includes \"$included\", which is not in the engine"
    elif [ "$r" -gt "$own" ]; then
      fail "$file (part $part) includes \"$included\" of part $target, above it"
    fi
  done < <(grep -Hn '#include "' "$src/swf/$part"/*.h "$src/swf/$part"/*.cpp | sed -E 's/^([^:]+):[0-9]+:/\1:/')
done

# A public header that includes an internal one would hand it to every user.
mapfile -t public < "$public_list"
is_public() {
  local h
  for h in "${public[@]}"; do [ "$h" = "$1" ] && return 0; done
  return 1
}
for header in "${public[@]}"; do
  [ -n "$header" ] || continue
  while IFS= read -r included; do
    is_public "$included" || fail "public header $header includes the internal $included"
  done < <(grep -h '#include "' "$src/swf/$header" | sed -E 's/.*#include "([^"]+)".*/\1/')
done

# Outside the engine only its interface is reachable.
while IFS= read -r line; do
  file=${line%%:*}
  included=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:}")
  [ -f "$src/swf/$included" ] || continue  # the desktop program's own folders share some names
  is_public "$included" || fail "$file includes the engine-internal \"$included\""
done < <(grep -rHn '#include "' "$src/tools" "$src/generators" "$1/bench" | sed -E 's/^([^:]+):[0-9]+:/\1:/')

if [ "$failures" -gt 0 ]; then
  echo "$failures include(s) point the wrong way"
  exit 1
fi
echo "every include of the engine points down, and only its interface is used outside it"
