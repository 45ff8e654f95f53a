# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the benchmark scripts. Source it with the script's build folder argument and the
# targets it needs:  . "$(dirname "$0")/common.sh" "${1:-}" TARGET...
# Builds the targets and sets root, build and work (a scratch folder removed on exit); best_of_3
# comes from scripts/lib.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
shift
cmake --build "$build" --target "$@" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$root/scripts/lib.sh"
