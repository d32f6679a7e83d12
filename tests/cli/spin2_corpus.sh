#!/usr/bin/env bash
# Real Spin2 sources without annotations pass quietly: status 0, nothing on
# standard error, no constant in the output, under an empty VELMO.INI and
# under the shipped one. Doc comments ('') after code are no definitions.
# The sources stand in ../shared/corpus/spin2 beside the repository, or
# where SPIN2_CORPUS says.
source "$(dirname "$0")/lib.bash" "$1"
corpus=${SPIN2_CORPUS:-$top/../shared/corpus/spin2}
if ! ls "$corpus"/*.spin2 >/dev/null 2>&1; then
  echo "no Spin2 corpus at $corpus: skipped"
  exit 77
fi

for source in "$corpus"/*.spin2; do
  name=$(basename "$source")
  for settings in empty shipped; do
    fresh
    [ "$settings" = shipped ] && cp "$top/examples/VELMO.INI" "$work/"
    cp "$source" "$work/"
    run_velmo "$name"
    check "$name, $settings settings: status" 0 "$status"
    check "$name, $settings settings: standard error" "" "$err"
    output=$(ls "$work"/*.VLM)
    # Only the statistics: comment lines and empty lines.
    check "$name, $settings settings: no constant" "" \
      "$(tr -d '\r' <"$output" | grep -v -e "^'" -e '^$')"
    check "$name, $settings settings: statistics" \
      "' 0 skip patterns with 0 zero bits using 0 instruction longs" \
      "$(tr -d '\r' <"$output" | head -n 1)"
  done
done
finish
