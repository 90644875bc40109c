#!/usr/bin/env bash
# The README's GNU parallel example, run as printed on a small corpus with one bad file: a JSON
# line for every file, "ok":false for the bad one, its exit status 1 in the job log, parallel's
# own status the number of failures, and the good files rendered.
# Usage: readme_parallel_example.sh RENDERER README
set -euo pipefail
renderer=$(realpath "$1")
readme=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The first sh block after the line that introduces it.
example=$(awk '/^With GNU parallel over a list of files/ { found = 1 }
  found && /^```sh$/ { inside = 1; next }
  inside && /^```$/ { exit }
  inside { print }' "$readme")
[ -n "$example" ] || { echo "no GNU parallel example found in $readme"; exit 1; }
grep -q '^parallel ' <<<"$example" || { echo "the example found runs no parallel:"; echo "$example"; exit 1; }

cd "$work"
mkdir -p bin corpus/more
ln -s "$renderer" bin/vantrell-render
export PATH="$work/bin:$PATH"
for rate in 48000 32000; do
  sox -n -r $rate -c 2 -b 16 "corpus/tone $rate.wav" synth 0.2 sine 1000 vol 0.5
done
sox -n -r 48000 -c 1 -b 24 corpus/more/mono.wav synth 0.2 sine 300 vol 0.5
echo "not audio" >corpus/bad.wav

status=0
bash -c "$example" || status=$?
[ $status -eq 1 ] || { echo "parallel's status: $status, expected 1 (one failed file)"; exit 1; }

failed=0
[ "$(wc -l <summaries.jsonl)" -eq 4 ] || { cat summaries.jsonl; echo "expected 4 JSON lines"; failed=1; }
grep -q '^{"input":"corpus/bad.wav",.*"ok":false,"error":' summaries.jsonl ||
  { echo "no failure line for corpus/bad.wav"; failed=1; }
[ "$(grep -c '"ok":true' summaries.jsonl)" -eq 3 ] || { echo "expected 3 files rendered"; failed=1; }
# Column 7 of the job log is the exit status.
bad=$(awk -F'\t' '$9 ~ /bad\.wav/ { print $7 }' render.log)
[ "$bad" = 1 ] || { cat render.log; echo "bad.wav's Exitval: '$bad', expected 1"; failed=1; }
for file in "tone 48000.wav" "tone 32000.wav" mono.wav; do
  soxi -r "reduced/$file" | grep -qx 16000 || { echo "reduced/$file is not at 16000 Hz"; failed=1; }
done
[ ! -e reduced/bad.wav ] || { echo "a bad input left reduced/bad.wav"; failed=1; }
exit $failed
