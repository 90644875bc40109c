#!/usr/bin/env bash
# Makes the Debian package from the build's install rules into PACKAGE_DIR, afresh, as a
# packager runs it: `cpack` with the build's configuration.
# Usage: make_debian_package.sh CPACK BUILD_DIR PACKAGE_DIR
set -euo pipefail
cpack=$1
build=$2
packages=$3
rm -rf "$packages"
"$cpack" --config "$build/CPackConfig.cmake" -B "$packages"
