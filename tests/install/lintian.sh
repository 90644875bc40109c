#!/usr/bin/env bash
# Debian's package checker finds no error in the package; its warnings are shown.
# Usage: lintian.sh PACKAGE_DIR
set -euo pipefail
lintian --fail-on error --display-info "$1"/vantrell_*_amd64.deb
