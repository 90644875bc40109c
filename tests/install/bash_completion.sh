#!/usr/bin/env bash
# The renderer's bash completion: its options, the names --format, --type and --dither take
# (each of them one the renderer accepts), directories after -o, and files.
# Usage: bash_completion.sh RENDERER COMPLETION_FILE
set -euo pipefail
renderer=$(realpath "$1")
completion=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir bin corpus reduced
ln -s "$renderer" bin/vantrell-render
export PATH="$work/bin:$PATH"
sox -n -r 48000 -c 1 -b 16 corpus/in.wav synth 0.05 sine 440 vol 0.5 2>/dev/null
touch corpus/notes.txt

status=0
offers() {  # offers "EXPECTED" WORD...: the completion of WORD... is exactly EXPECTED
  local expected=$1
  shift
  local got
  got=$("$here/complete-line.bash" --file "$completion" vantrell-render "$@" | sort | xargs)
  if [ "$got" != "$(xargs -n1 <<<"$expected" | sort | xargs)" ]; then
    echo "vantrell-render $* <TAB>: got '$got', expected '$expected'"
    status=1
  fi
}
offers "--format" --fo
offers "--play-buffer-output" --play
offers "--output-dir" --output
offers "pcm16 pcm24 pcm32 float double" --format ''
offers "tpdf none" in.wav --dither ''
offers "ogg opus" --type o
offers "corpus/in.wav corpus/notes.txt" corpus/
offers "bin corpus reduced" in.wav -o ''
offers "" --taps ''

# Every name offered is one the renderer takes.
for format in $("$here/complete-line.bash" --file "$completion" vantrell-render --format ''); do
  vantrell-render corpus/in.wav "reduced/$format.wav" -f 2 -q --format "$format" ||
    { echo "--format $format, offered, is refused"; status=1; }
done
for type in $("$here/complete-line.bash" --file "$completion" vantrell-render --type ''); do
  vantrell-render corpus/in.wav - -f 2 -q --type "$type" >"reduced/out.$type" ||
    { echo "--type $type, offered, is refused"; status=1; }
done
for dither in $("$here/complete-line.bash" --file "$completion" vantrell-render --dither ''); do
  vantrell-render corpus/in.wav reduced/dither.wav -f 2 -q --dither "$dither" ||
    { echo "--dither $dither, offered, is refused"; status=1; }
done
exit $status
