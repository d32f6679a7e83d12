#!/usr/bin/env bash
# A UTF-16 copy of the example, little-endian and big-endian with their
# byte-order marks, as some Windows editors save sources: the same output,
# listing and console as the example itself, with its LF line ends and
# with CR LF, and with a character whose UTF-16 form holds a Ctrl-Z byte.
source "$(dirname "$0")/lib.bash" "$1"
command -v iconv >/dev/null || skip "no iconv"

for ends in LF CRLF; do
  fresh
  cp "$top/examples/VELMO.INI" "$work/"
  # U+201A, whose UTF-16 form is 1A 20, in a comment.
  { cat "$top/examples/DEMO.SPIN2"; printf "' \342\200\232\n"; } |
    if [ $ends = CRLF ]; then sed 's/$/\r/'; else cat; fi >"$scratch/DEMO.SPIN2"
  cp "$scratch/DEMO.SPIN2" "$work/"
  run_velmo demo -l
  expected_out=$out expected_err=$err expected_status=$status
  expected_vlm=$(od -c "$work/DEMO.VLM") expected_lst=$(cat "$work/DEMO.VLL")
  check "$ends: the example is quiet" "" "$err"
  check "$ends: a listing" yes "$([ -s "$work/DEMO.VLL" ] && echo yes)"

  for order in LE BE; do
    fresh
    cp "$top/examples/VELMO.INI" "$work/"
    { if [ $order = LE ]; then printf '\377\376'; else printf '\376\377'; fi
      iconv -f UTF-8 -t UTF-16$order "$scratch/DEMO.SPIN2"; } >"$work/DEMO.SPIN2"
    run_velmo demo -l
    what="UTF-16$order, $ends"
    check "$what: status" "$expected_status" "$status"
    check "$what: standard output" "$expected_out" "$out"
    check "$what: standard error" "$expected_err" "$err"
    check "$what: output" "$expected_vlm" "$(od -c "$work/DEMO.VLM")"
    check "$what: listing" "$expected_lst" "$(cat "$work/DEMO.VLL")"
  done
done
finish
