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

# Runs a command three times (its output thrown away) and prints "seconds peak_kb cpu_seconds"
# of the fastest run: the best of three is the figure least disturbed by other work.
#   best_of_3 COMMAND [ARGUMENTS...]
best_of_3() {
  local best="" best_kb="" best_cpu="" s kb user sys times
  times=$(mktemp)
  for _ in 1 2 3; do
    /usr/bin/time -f "%e %M %U %S" -o "$times" "$@" >/dev/null
    read -r s kb user sys <"$times"
    if [ -z "$best" ] || awk "BEGIN{exit !($s < $best)}"; then
      best=$s; best_kb=$kb; best_cpu=$(awk "BEGIN{print $user + $sys}")
    fi
  done
  rm -f "$times"
  echo "$best $best_kb $best_cpu"
}
