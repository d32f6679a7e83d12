#!/usr/bin/env bash
# Hostile inputs: the longest lines, binary garbage, odd line ends. Every run must end with its summary or with a
# known failure and status 2, and must leave the source as it was.
source "$(dirname "$0")/lib.bash" "$1"

source_unchanged() {  # description, file, md5 before
  check "$1: source unchanged" "$3" "$(md5sum <"$2")"
}

# The longest line is 32,767 bytes; one byte more stops the run there.
long_line() { head -c "$1" /dev/zero | tr '\0' x; }
fresh
{ demo_source; long_line 32767; printf '\r\n'; } >"$work/DEMO.SPIN2"
run_velmo demo
check "longest source line: status" 0 "$status"
fresh
{ demo_source; long_line 32768; printf '\r\nnext\r\n'; } >"$work/DEMO.SPIN2"
run_velmo demo
check "source line too long: status" 2 "$status"
check "source line too long: message" \
  $'\nIllegal function call in line 9 of DEMO.SPIN2\nDEMO.SPIN2:9: error: line 9 is 32,768 bytes long; velmo reads lines of up to 32,767 bytes' "$err"
check "source line too long: no partial output" "" \
  "$(cd "$work" && ls -A | grep -v '^DEMO.SPIN2$\|^VELMO.INI$')"
fresh
{ printf 'show.bits = 1\r\n'; long_line 32767; printf '\r\n'; } >"$work/VELMO.INI"
demo_source >"$work/DEMO.SPIN2"
run_velmo demo
check "longest settings line: status" 0 "$status"
fresh
{ printf 'show.bits = 1\r\n'; long_line 32768; printf '\r\n'; } >"$work/VELMO.INI"
demo_source >"$work/DEMO.SPIN2"
run_velmo demo
check "settings line too long: message" \
  $'\nIllegal function call in line 2 of VELMO.INI\nVELMO.INI:2: error: line 2 is 32,768 bytes long; velmo reads lines of up to 32,767 bytes' "$err"
check "settings line too long: nothing created" "" "$(cd "$work" && ls *.VLM 2>/dev/null)"

# Output lines past the text limit stop the run at the output file.
fresh
{ printf 'name.prefix = '; long_line 32753; printf '\r\n'; } >"$work/VELMO.INI"
demo_source >"$work/DEMO.SPIN2"
run_velmo demo
check "output line too long: message" $'\nIllegal function call in DEMO.VLM\nvelmo: error: a line of DEMO.VLM would be longer than 32,767 bytes, the most velmo holds' "$err"

# The same block with every kind of line end, NUL bytes, no final line end,
# and data after a Ctrl-Z gives the same output as with CR LF.
fresh
demo_source >"$work/DEMO.SPIN2"
run_velmo demo
reference=$(md5sum <"$work/DEMO.VLM")
variant() {  # description, filter applied to the CR LF source
  fresh
  demo_source | eval "$2" >"$work/DEMO.SPIN2"
  before=$(md5sum <"$work/DEMO.SPIN2")
  run_velmo demo
  check "$1: status" 0 "$status"
  check "$1: same output" "$reference" "$(md5sum <"$work/DEMO.VLM")"
  source_unchanged "$1" "$work/DEMO.SPIN2" "$before"
}
variant "LF line ends" "tr -d '\r'"
variant "CR line ends" "tr -d '\n'"
variant "no final line end" "head -c -2"
variant "NUL bytes" "sed 's/a/\x00a\x00/g'"
variant "Ctrl-Z then garbage" "cat - <(printf '\x1a'; printf \"'x ''' q\r\n nop 'q\r\n'''\r\n\")"

# Binary garbage: the run completes and its output lines all end CR LF.
# The bytes come from a fixed seed per round, so a failure repeats; a source
# that fails a check is also kept in /tmp.
garbage() {  # seed
  shuf -r -n 200000 -i 0-255 --random-source=<(yes "$1") |
    LC_ALL=C awk '{ printf "%c", $1 }'
}
for round in 1 2 3 4 5; do
  fresh
  { demo_source; garbage "$round"; } >"$work/DEMO.SPIN2"
  before=$(md5sum <"$work/DEMO.SPIN2")
  failures_before=$failures
  run_velmo demo
  check "garbage $round: status" 0 "$status"
  lines=$(tr -cd '\n' <"$work/DEMO.VLM" | wc -c)
  crlf=$(grep -c $'\r$' "$work/DEMO.VLM")
  check "garbage $round: every line ends CR LF" "$lines" "$crlf"
  check "garbage $round: summary last" yes \
    "$(tail -n 1 "$work/DEMO.VLM" | grep -q "^' Errors = " && echo yes)"
  source_unchanged "garbage $round" "$work/DEMO.SPIN2" "$before"
  if [ "$failures" -ne "$failures_before" ]; then
    cp "$work/DEMO.SPIN2" "/tmp/velmo-garbage-$round.spin2"
    echo "kept the source as /tmp/velmo-garbage-$round.spin2"
  fi
done

finish
