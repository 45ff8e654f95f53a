#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build folder's install rules into PACKAGE_DIR, for the
# package tests that follow (ctest fixture vantorel_deb).
#   package_build_test.sh BUILD_DIR PACKAGE_DIR SANITIZED(0|1)
# Exits 77 (skipped) with the reason when the package cannot be made here.
set -euo pipefail
build=$1 package_dir=$2 sanitized=$3

skip() { echo "package build: SKIPPED: $*"; exit 77; }
fail() { echo "package build: $*" >&2; exit 1; }
if [ "$sanitized" = 1 ]; then
  skip "a sanitizer build is never shipped; the normal build's tests check the package"
fi
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/setup.sh installs it)"
done

rm -rf "$package_dir"
mkdir -p "$package_dir"
cpack -G DEB -B "$package_dir" --config "$build/CPackConfig.cmake" >"$package_dir/cpack.log" 2>&1 ||
  { cat "$package_dir/cpack.log" >&2; fail "cpack failed"; }
shopt -s nullglob
debs=("$package_dir"/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one .deb in $package_dir, found ${#debs[@]}"
echo "package build: $(basename "${debs[0]}")"
