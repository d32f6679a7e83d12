#!/usr/bin/env bash
# Writes each case's DEMO.lst again with flexspin (FLEXSPIN or the PATH),
# and the listings of reader/, after a change of the cases or the compiler.
set -eu
flexspin=${FLEXSPIN:-flexspin}
cd "$(dirname "$0")"
for dir in */; do
  for source in "$dir"DEMO.SPIN2 "$dir"table.spin2; do
    [ -f "$source" ] || continue
    (cd "$dir" && "$flexspin" -2 -q -l "$(basename "$source")" >/dev/null &&
      rm -f ./*.binary)
  done
done
