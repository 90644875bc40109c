#!/usr/bin/env bash
# The DLL's version resource, as the resource compiler reads it back out of the file, carries
# the project's version, name, description and licence.
# Usage: dll_version_resource.sh WINDRES DLL VERSION
set -euo pipefail
windres=$1
dll=$2
version=$3
resources=$("$windres" -i "$dll" -O rc)
status=0
expect() {  # expect PATTERN WHAT: the decompiled resources have a line matching PATTERN
  grep -qE "$1" <<<"$resources" || { echo "no $2 in the version resource"; status=1; }
}
numbers="${version//./, ?}, ?0"
expect "^ *FILEVERSION $numbers\$" "FILEVERSION $version"
expect "^ *PRODUCTVERSION $numbers\$" "PRODUCTVERSION $version"
expect "VALUE \"FileVersion\", \"$version\"" "FileVersion $version"
expect "VALUE \"ProductVersion\", \"$version\"" "ProductVersion $version"
expect 'VALUE "ProductName", "Vantrell"' "ProductName"
expect 'VALUE "FileDescription", "Vantrell: .+"' "FileDescription"
expect 'VALUE "LegalCopyright", "Copyright .+MIT licence\."' "LegalCopyright with the licence"
[ $status -eq 0 ] || grep -A40 VERSIONINFO <<<"$resources"
exit $status
