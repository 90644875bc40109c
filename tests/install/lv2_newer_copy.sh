#!/usr/bin/env bash
# A host that finds two copies of the bundle (say ~/.lv2 and /usr/local/lib/lv2) takes the
# newer one, whichever it finds first: lilv reads the versions from the manifests.
# Usage: lv2_newer_copy.sh BUNDLE
set -euo pipefail
bundle=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/older" "$work/newer"
cp -r "$bundle" "$work/newer/"
cp -r "$bundle" "$work/older/"
manifest="$work/older/vantrell.lv2/manifest.ttl"
grep -q 'lv2:minorVersion [1-9]' "$manifest" || { echo "no minor version above 0 in $bundle"; exit 1; }
sed -i 's/lv2:minorVersion [0-9]*/lv2:minorVersion 0/' "$manifest"

status=0
for path in "$work/older:$work/newer" "$work/newer:$work/older"; do
  for uri in urn:vantrell:lv2:mono urn:vantrell:lv2:stereo; do
    binary=$(LV2_PATH="$path:/usr/lib/lv2" lv2info "$uri" 2>/dev/null | sed -n 's/^\s*Binary:\s*//p')
    [ "$binary" = "file://$work/newer/vantrell.lv2/vantrell.so" ] ||
      { echo "LV2_PATH=$path: $uri runs $binary"; status=1; }
  done
done
exit $status
