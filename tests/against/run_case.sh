#!/usr/bin/env bash
# Runs one --against case against the real binary. A case folder holds the
# working directory before the run: the source DEMO.SPIN2, its VELMO.INI and
# DEMO.lst, the listing that flexspin -2 -l wrote for it (make_listings.sh
# writes them again); and expected/stderr and expected/status, what the run
# must give. The run writes no output file.
set -u
velmo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
case_dir=$(cd "$2" && pwd)
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
cp -R "$case_dir/." "$run/"
rm -rf "$run/expected"
(cd "$run" && "$velmo" -q --against=DEMO.lst DEMO.SPIN2 </dev/null \
  >"$run/stdout" 2>"$run/stderr")
status=$?
failed=0
if [ "$status" != "$(cat "$case_dir/expected/status")" ]; then
  echo "status $status, expected $(cat "$case_dir/expected/status")"
  failed=1
fi
if ! cmp -s "$case_dir/expected/stderr" "$run/stderr"; then
  echo "--- stderr differs (expected, then actual):"
  diff "$case_dir/expected/stderr" "$run/stderr"
  failed=1
fi
if [ -s "$run/stdout" ] || ls "$run" | grep -qi '\.vlm$'; then
  echo "--against wrote something:"; ls "$run"; cat "$run/stdout"
  failed=1
fi
exit $failed
