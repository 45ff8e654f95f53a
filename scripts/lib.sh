# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the project's scripts; source it: . "$(dirname "$0")/lib.sh" (or the path from root).

# Installs the Debian packages among the arguments that are not installed yet, with sudo when not
# root. Prints what it installs with the caller's name; returns non-zero when apt fails.
#   ensure_packages NAME PACKAGE...
ensure_packages() {
  local who=$1; shift
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "$who: installing ${missing[*]}"
  local sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
}

# The player's web build, pinned: the program serves it to play files in the browser, and the
# playback stage plays every join in it. Both use one copy, kept in PLAYER_CACHE.
PLAYER_PACKAGE="@ruffle-rs/ruffle@0.6.0"
PLAYER_CACHE=${ORACLE_DIR:-$HOME/.cache/vantorel-player}

# Installs into DIR the npm packages (name@version) that are missing there or at another
# version. Returns non-zero when npm fails (no network, no registry).
#   ensure_npm_packages NAME DIR PACKAGE@VERSION...
ensure_npm_packages() {
  local who=$1 dir=$2; shift 2
  local wanted=() p have
  for p in "$@"; do
    have=$(node -e 'try { console.log(require(process.argv[1] + "/node_modules/" + process.argv[2] + "/package.json").version) } catch {}' \
      "$dir" "${p%@*}" 2>/dev/null || true)
    [ "$have" = "${p##*@}" ] || wanted+=("$p")
  done
  ((${#wanted[@]})) || return 0
  echo "$who: installing ${wanted[*]} into $dir"
  mkdir -p "$dir" &&
    { [ -f "$dir/package.json" ] || (cd "$dir" && npm init -y >/dev/null); } &&
    (cd "$dir" && npm install --save-exact --no-audit --no-fund --loglevel=error "${wanted[@]}")
}
