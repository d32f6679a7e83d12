#!/usr/bin/env bash
# Writes each case's DEMO.lst again with flexspin (FLEXSPIN or the PATH),
# and reader/table.lst, after a change of the cases or of the compiler.
# Left as they are: the stop_ cases, whose listings are of another source,
# of an older one or none, and the cases that include DEMO.VLM (compile
# those after velmo has written it, and remove it).
set -eu
flexspin=${FLEXSPIN:-flexspin}
cd "$(dirname "$0")"
for dir in */; do
  case $dir in stop_*) continue ;; esac
  for source in "$dir"DEMO.SPIN2 "$dir"table.spin2; do
    [ -f "$source" ] || continue
    grep -q '#include "DEMO.VLM"' "$source" && continue
    (cd "$dir" && "$flexspin" -2 -q -l "$(basename "$source")" >/dev/null &&
      rm -f ./*.binary)
  done
done
