#!/usr/bin/env bash
# The zip for the legacy host's users, made by cpack, holds the DLL, its text and the licence,
# and the DLL unpacked from it loads and runs under Wine: the module's own tests, given that DLL.
# Usage: win32_zip.sh CPACK BUILD_DIR VERSION MODULE_TESTS
set -euo pipefail
cpack=$1
build=$2
version=$3
module_tests=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cpack" --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null
name=Vantrell-$version-win32
zip="$work/package/$name.zip"
[ -f "$zip" ] || { ls "$work/package"; echo "no $name.zip"; exit 1; }

contents=$(unzip -Z1 "$zip" | sort | xargs)
expected="$name/LICENSE.txt $name/Vantrell.dll $name/Vantrell.txt"
[ "$contents" = "$expected" ] || { echo "the zip holds: $contents; expected: $expected"; exit 1; }
unzip -q "$zip" -d "$work/unpacked"
text="$work/unpacked/$name/Vantrell.txt"
grep -q "Vantrell $version" "$text" || { echo "Vantrell.txt does not name $version"; exit 1; }
# Notepad's line ends, on every line.
[ "$(grep -c $'\r$' "$text")" = "$(wc -l <"$text")" ] || { echo "Vantrell.txt has bare line feeds"; exit 1; }

dll=$(winepath -w "$work/unpacked/$name/Vantrell.dll" 2>/dev/null)
WINEDEBUG=-all wine "$module_tests" "$dll" --gtest_brief=1
