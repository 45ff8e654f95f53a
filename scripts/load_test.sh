#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the whole test command (scripts/test.sh, with its arguments) while one busy process per
# core spins beside it, as on a machine shared with other work. It must pass as a quiet run does.
#   scripts/load_test.sh [ARGS...]
# BUSY_PROCESSES overrides the number of spinning processes (default: one per core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

busy=()
stop_busy() {
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${busy[@]}"; do wait "$pid" 2>/dev/null || true; done
  busy=()
}
trap stop_busy EXIT INT TERM

count=${BUSY_PROCESSES:-$(nproc)}
for _ in $(seq "$count"); do
  # A plain loop in a shell of its own: all processor, no memory, no I/O.
  sh -c 'while :; do :; done' &
  busy+=($!)
done
echo "== load_test: $count busy process(es) beside the test command"
uptime
status=0
"$root/scripts/test.sh" "$@" || status=$?
uptime
exit "$status"
