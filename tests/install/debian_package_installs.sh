#!/usr/bin/env bash
# The Debian package installed with dpkg as a user installs it: the renderer on PATH, its man
# page and bash completion where man and bash find them, the LV2 plug-ins on LV2's default path;
# removed, it leaves none of its files. The install is undone on every way out. Needs root
# (or sudo without a password); skipped (77) without, or when a vantrell package is installed.
# Usage: debian_package_installs.sh VERSION PACKAGE_DIR
set -euo pipefail
version=$1
deb=$(ls "$2"/vantrell_*_amd64.deb)
here=$(cd "$(dirname "$0")" && pwd)

if [ "$(id -u)" -eq 0 ]; then
  as_root() { "$@"; }
elif sudo -n true 2>/dev/null; then
  as_root() { sudo -n "$@"; }
else
  echo "skipped: dpkg -i needs root or sudo"
  exit 77
fi
# Two test runs on one machine take turns.
exec 9>"${TMPDIR:-/tmp}/vantrell-debian-package-test.lock"
flock 9
if dpkg-query -W -f='${Status}' vantrell 2>/dev/null | grep -q 'ok installed'; then
  echo "skipped: a vantrell package is installed already, and stays as it is"
  exit 77
fi

files=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|' | grep -v '/$')
# Purged, so that not even dpkg's record of it stays.
trap 'as_root dpkg -P vantrell >/dev/null 2>&1 || true' EXIT
as_root dpkg -i "$deb"

status=0
check() {  # check WHAT COMMAND...: COMMAND succeeds
  local what=$1
  shift
  "$@" || { echo "FAILED: $what"; status=1; }
}
cd /
# A fresh login's PATH and no LV2_PATH: what a user gets after installing.
clean=(env -i HOME="$HOME" PATH=/usr/local/bin:/usr/bin:/bin)
check "vantrell-render --version from PATH" \
  bash -c '[[ $("$@" vantrell-render --version) == "vantrell-render '"$version"' "* ]]' _ "${clean[@]}"
check "man -w vantrell-render" \
  bash -c '[ "$("$@" man -w vantrell-render)" = /usr/share/man/man1/vantrell-render.1.gz ]' _ "${clean[@]}"
check "bash completion of vantrell-render --fo" \
  bash -c '"$@" | grep -qx -- --format' _ "${clean[@]}" "$here/complete-line.bash" vantrell-render --fo
plugins=$("${clean[@]}" lv2ls)
for uri in urn:vantrell:lv2:mono urn:vantrell:lv2:stereo; do
  check "lv2ls lists $uri" grep -qx "$uri" <<<"$plugins"
done

as_root dpkg -r vantrell
for file in $files /usr/lib/vantrell /usr/lib/lv2/vantrell.lv2 /usr/share/doc/vantrell; do
  [ ! -e "$file" ] || { echo "left behind after dpkg -r: $file"; status=1; }
done
exit $status
