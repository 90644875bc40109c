#!/usr/bin/env bash
# `cmake --install` into a prefix with spaces in its name puts every file where it belongs, and
# the installed renderer needs nothing of the build tree: no installed file names it, and the
# prefix, moved elsewhere as a whole, still renders with the module installed beside it.
# Usage: install_tree.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/a prefix with spaces"
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

status=0
for file in bin/vantrell-render lib/vantrell/libVantrell.so \
  lib/lv2/vantrell.lv2/manifest.ttl lib/lv2/vantrell.lv2/vantrell.ttl lib/lv2/vantrell.lv2/vantrell.so \
  lib/lv2/vantrell.lv2/presets.ttl \
  share/man/man1/vantrell-render.1 share/bash-completion/completions/vantrell-render \
  share/doc/vantrell/README.md share/doc/vantrell/CHANGELOG.md share/doc/vantrell/LICENSE; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file"; status=1; }
done
runpath=$(readelf -d "$prefix/bin/vantrell-render" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
[ "$runpath" = '$ORIGIN/../lib/vantrell' ] || { echo "installed RUNPATH: '$runpath'"; status=1; }
if grep -rlF "$build" "$prefix"; then
  echo "these installed files name the build tree $build"
  status=1
fi

moved="$work/moved, and renamed"
mv "$prefix" "$moved"
cd "$work"
# The loader's own account of the module it loaded, and from where.
LD_DEBUG=files "$moved/bin/vantrell-render" --demo demo.wav -q >/dev/null 2>loader.txt ||
  { cat loader.txt; echo "the moved renderer failed"; exit 1; }
grep -qF "calling init: $moved/bin/../lib/vantrell/libVantrell.so" loader.txt ||
  { grep -F libVantrell loader.txt; echo "the module did not come from the prefix"; status=1; }
[ -s demo.wav ] || { echo "no demo.wav rendered"; status=1; }
exit $status
