#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail
. "$(dirname "$0")/lib.sh"

ensure_packages setup g++ cmake ninja-build pkg-config zlib1g-dev libdeflate-dev liblzma-dev libgtest-dev \
  clang libclang-rt-dev qt6-base-dev qt6-base-dev-tools libgl-dev fonts-liberation
# Building the Debian package and checking what it installs: the desktop entry, the AppStream
# file, the manuals, the package's fields and its libraries' owners.
ensure_packages setup dpkg-dev binutils lintian desktop-file-utils appstream man-db bsdextrautils xdg-utils
