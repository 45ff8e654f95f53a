#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

ensure_packages setup g++ cmake ninja-build pkg-config zlib1g-dev libdeflate-dev liblzma-dev libgtest-dev \
  clang clang-format libclang-rt-dev qt6-base-dev qt6-base-dev-tools qt6-httpserver-dev qt6-websockets-dev libgl-dev \
  fonts-liberation
# Building the Debian package and checking what it installs: the desktop entry, the AppStream
# file, the manuals, the package's fields and its libraries' owners.
ensure_packages setup dpkg-dev binutils lintian desktop-file-utils appstream man-db bsdextrautils xdg-utils
# The benchmarks, whose short forms the test command runs, time their commands with GNU time.
ensure_packages setup time

# The player's web build, which the program serves to play files in the browser. Without network
# the program is built all the same, with playing turned off.
{ command -v node >/dev/null && command -v npm >/dev/null; } || ensure_packages setup nodejs npm || true
if ! { command -v npm >/dev/null && ensure_npm_packages setup "$PLAYER_CACHE" "$PLAYER_PACKAGE"; }; then
  echo "setup: the player's files could not be installed from the npm registry: the program will not play files"
fi
