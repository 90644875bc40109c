#!/usr/bin/env bash
# The man page documents the options --help lists, no more and no fewer: the sets of names are
# compared, not their wording, so that either text may be reworded.
# Usage: man_page_matches_help.sh RENDERER MAN_PAGE
set -euo pipefail
renderer=$1
man_page=$2
here=$(dirname "$0")

# --help: the entries start within the first few columns, their continued lines further in.
from_help=$("$renderer" --help | grep -E '^ {0,4}-' | awk -f "$here/option_names.awk" | sort -u)
# The man page as man shows it: in OPTIONS each entry's tag is indented 7 columns.
from_man=$(LC_ALL=C MANWIDTH=200 man -l "$man_page" | col -bx | sed -n '/^OPTIONS$/,/^[A-Z]/p' |
  grep -E '^ {7}-' | awk -f "$here/option_names.awk" | sort -u)

for name in --help --version; do
  grep -qx -- "$name" <<<"$from_help" || { echo "no $name read from --help: is it still parsed?"; exit 1; }
  grep -qx -- "$name" <<<"$from_man" || { echo "no $name read from $man_page: is it still parsed?"; exit 1; }
done
only_help=$(comm -23 <(echo "$from_help") <(echo "$from_man"))
only_man=$(comm -13 <(echo "$from_help") <(echo "$from_man"))
if [ -n "$only_help$only_man" ]; then
  [ -z "$only_help" ] || echo "in --help but not in the man page:" $only_help
  [ -z "$only_man" ] || echo "in the man page but not in --help:" $only_man
  exit 1
fi
echo "man page and --help list the same $(wc -l <<<"$from_help") option names"
