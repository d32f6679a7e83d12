#!/usr/bin/env bash
# Measures what --against costs: velmo -q --check on the realistic 10 MB
# source, and the same with --against and the source's listing, in turn,
# and the medians' ratio against the target (the check with the listing
# takes less than three times the check alone). The listing is written in
# flexspin's format by fake_listing.py, since no compiler takes a program
# of 10 MB.
#   bench/against.sh [--smoke] [path/to/velmo]
# --smoke: a 1 MB source and three runs, no target checked.
set -euo pipefail
source "$(dirname "$0")/common.bash" "$@"
megabytes=10 runs=11
if [ "$smoke" = 1 ]; then megabytes=1 runs=3; fi
realistic_source
python3 "$here/fake_listing.py" "$out/$name.spin2" "$out/$name.lst"
(cd "$out" && "$velmo" -q "$name")  # the output that --check compares with
messages=$(cd "$out" && "$velmo" -q --check --against="$name.lst" "$name" 2>&1 | wc -l) || true
cat "$out/$name.spin2" "$out/$name.lst" >/dev/null  # in the page cache

: >"$out/check.times"
: >"$out/against.times"
for ((i = 0; i < runs; i++)); do
  seconds -q --check "$name" >>"$out/check.times"
  seconds -q --check --against="$name.lst" "$name" >>"$out/against.times"
done
check=$(median <"$out/check.times")
against=$(median <"$out/against.times")
listing_mb=$(awk -v s="$(stat -c %s "$out/$name.lst")" 'BEGIN { printf "%.1f", s / 1e6 }')
ratio=$(awk -v a="$against" -v b="$check" 'BEGIN { printf "%.2f", a / b }')
echo "$name: ${check} s for --check, ${against} s with --against (${listing_mb} MB listing, $messages messages): ${ratio}x"
[ "$smoke" = 1 ] && exit 0
if awk -v r="$ratio" 'BEGIN { exit !(r < 3) }'; then
  echo "met:     --against takes less than three times --check alone"
else
  echo "NOT MET: --against takes less than three times --check alone"
  exit 1
fi
