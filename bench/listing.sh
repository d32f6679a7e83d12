#!/usr/bin/env bash
# Measures the listing's cost: velmo on the realistic 100 MB source with
# and without -l, in turn, and the medians' ratio against the target (the
# listing run takes less than twice the run without it). The listing
# replaces the one of the run before, as in a build that runs again.
#   bench/listing.sh [--smoke] [path/to/velmo]
# --smoke: a 4 MB source and three runs, no target checked (for CI).
set -euo pipefail
source "$(dirname "$0")/common.bash" "$@"
megabytes=100 runs=11
if [ "$smoke" = 1 ]; then megabytes=4 runs=3; fi
realistic_source
cat "$out/$name.spin2" >/dev/null  # in the page cache for both

: >"$out/plain.times"
: >"$out/listing.times"
for ((i = 0; i < runs; i++)); do
  seconds "$name" >>"$out/plain.times"
  seconds -l "$name" >>"$out/listing.times"
done
plain=$(median <"$out/plain.times")
listed=$(median <"$out/listing.times")
listing_mb=$(awk -v s="$(stat -c %s "$out/${name^^}.VLL")" 'BEGIN { printf "%.1f", s / 1e6 }')
ratio=$(awk -v a="$listed" -v b="$plain" 'BEGIN { printf "%.2f", a / b }')
echo "$name: ${plain} s without the listing, ${listed} s with it (${listing_mb} MB): ${ratio}x"
[ "$smoke" = 1 ] && exit 0
if awk -v r="$ratio" 'BEGIN { exit !(r < 2) }'; then
  echo "met:     the listing run takes less than twice the run without it"
else
  echo "NOT MET: the listing run takes less than twice the run without it"
  exit 1
fi
