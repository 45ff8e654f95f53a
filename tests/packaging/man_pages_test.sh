#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders each manual as a terminal would, failing on any warning from man or groff, and checks
# that it documents every option its program's own help lists, and the exit status.
#   man_pages_test.sh MAN_DIR VANTOREL SWFDUMP SWFCOMBINE
set -euo pipefail
man_dir=$1

command -v man >/dev/null || { echo "man pages: SKIPPED: man is missing (scripts/setup.sh installs man-db)"; exit 77; }
fail() { echo "man pages: $*" >&2; exit 1; }

# The options a program's help lists: "-x", "--long", "-X, -Y" at the start of its lines.
listed_options() {
  "$1" "$2" | grep -E '^  +-' | sed -E 's/^ +//; s/  .*//; s/ [A-Z]+$//' | tr ',' '\n' | sed -E 's/^ +//; s/ .*//'
}

check() {
  local page=$man_dir/$1.1 program=$2 help=$3 rendered warnings
  [ -f "$page" ] || fail "no manual $page"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$1.1: $warnings"
  rendered=$(LC_ALL=C MANWIDTH=80 man -l "$page" 2>/dev/null | col -b)
  local options
  options=$(listed_options "$program" "$help")
  [ -n "$options" ] || fail "$program $help lists no options"
  for option in $options; do
    grep -Eq -- "(^|[^[:alnum:]-])$option([^[:alnum:]-]|\$)" <<<"$rendered" ||
      fail "$1.1 does not document $option (listed by $(basename "$program") $help)"
  done
  grep -q '^EXIT STATUS' <<<"$rendered" || fail "$1.1 has no EXIT STATUS section"
  grep -q '^EXAMPLES' <<<"$rendered" || fail "$1.1 has no EXAMPLES section"
  echo "man pages: $1.1: ok ($(wc -w <<<"$options") options)"
}
check vantorel "$2" --help
check vantorel-swfdump "$3" -h
check vantorel-swfcombine "$4" -h
