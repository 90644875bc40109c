#!/usr/bin/env bash
# The project's one version is the one every face shows: the renderer's --version, the top
# entry of CHANGELOG.md, the LV2 plug-ins' minor and micro versions, the Debian package's name
# and control data. A release keeps LV2's rule: minor and micro even, minor above zero.
# Usage: versions_agree.sh VERSION RENDERER LV2_BUNDLE SOURCE_DIR PACKAGE_DIR
set -euo pipefail
version=$1
renderer=$2
bundle=$3
source=$4
packages=$5
IFS=. read -r major minor micro <<<"$version"

status=0
differs() {
  echo "$1: '$2', the project's version is $version"
  status=1
}

shown=$("$renderer" --version | head -n 1)
[[ $shown == "vantrell-render $version "* ]] || differs "vantrell-render --version" "$shown"

entry=$(grep -m 1 '^## ' "$source/CHANGELOG.md")
[[ $entry == "## $version"* ]] || differs "CHANGELOG.md's top entry" "$entry"

for plugin in mono stereo; do
  for part in minor micro; do
    value=$(sordi -i turtle -o ntriples "$bundle/manifest.ttl" "file://$bundle/" |
      sed -n "s|^<urn:vantrell:lv2:$plugin> <http://lv2plug.in/ns/lv2core#${part}Version> \"\([0-9]*\)\".*|\1|p")
    expected=$minor
    [ $part = micro ] && expected=$micro
    [ "$value" = "$expected" ] || differs "lv2:${part}Version of urn:vantrell:lv2:$plugin" "$value"
  done
done

deb=$(cd "$packages" && ls ./*.deb)
[ "$deb" = "./vantrell_${version}_amd64.deb" ] || differs "the Debian package" "$deb"
control=$(dpkg-deb -f "$packages/$deb" Version)
[ "$control" = "$version" ] || differs "the Debian package's Version" "$control"

# A dated top entry is a release.
if [[ $entry =~ \([0-9]{4}-[0-9]{2}-[0-9]{2}\) ]]; then
  if ((minor % 2 != 0 || micro % 2 != 0 || minor == 0)); then
    echo "release $version: LV2 hosts take an odd minor or micro version, or minor 0, for a development one"
    status=1
  fi
fi
exit $status
