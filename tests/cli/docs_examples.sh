#!/usr/bin/env bash
# The documents quote what velmo writes; the quotes must stay true.
# - README.md: the console text and output of the bundled example, run now.
# - docs/guide.md: blocks marked "<!-- golden: CASE -->" equal the output
#   file of that golden case (which the golden tests check in turn), and
#   blocks marked "<!-- listing: CASE -->" the listing of that listing case.
source "$(dirname "$0")/lib.bash" "$1"

# The first fenced block after the line that holds `marker`.
quoted() {  # file, marker
  awk -v start="$2" '
    index($0, start) { armed = 1; next }
    armed && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }
  ' "$1"
}

same() {  # description, expected file, actual file
  if ! diff -u "$2" "$3"; then
    echo "FAIL $1"
    failures=$((failures + 1))
  fi
}

cp "$top/examples/VELMO.INI" "$top/examples/DEMO.SPIN2" "$work/"
run_velmo demo
check "example run" 0 "$status"
check "the example gives no message" "" "$err"
quoted "$top/README.md" '<!-- example output' >"$scratch/quoted"
tr -d '\r' <"$work/DEMO.VLM" >"$scratch/written"
same "README example output" "$scratch/quoted" "$scratch/written"
quoted "$top/README.md" '`velmo demo` shows' >"$scratch/quoted"
printf '%s\n' "$out" >"$scratch/written"
same "README example console" "$scratch/quoted" "$scratch/written"
check "every output line ends CR LF" "$(wc -l <"$work/DEMO.VLM")" \
  "$(grep -c $'\r$' "$work/DEMO.VLM")"

for case in $(grep -o '<!-- golden: [a-z_]* -->' "$top/docs/guide.md" | awk '{print $3}'); do
  quoted "$top/docs/guide.md" "<!-- golden: $case -->" >"$scratch/quoted"
  tr -d '\r' <"$top/tests/golden/$case/expected/files/"*.VLM >"$scratch/written"
  same "guide quotes golden case $case" "$scratch/quoted" "$scratch/written"
done

# The example's VS Code task, which the guide quotes: its problem matcher
# finds velmo's errors and warnings, and passes over its notes.
quoted "$top/docs/guide.md" '(`.vscode/tasks.json`)' >"$scratch/tasks.json"
same "guide quotes the example's tasks.json" "$scratch/tasks.json" "$top/examples/.vscode/tasks.json"
if command -v python3 >/dev/null; then
  fresh
  printf "'A ''' a\r\n nop '|\r\n nop ' \r\n nop 'a\r\n nop 'b\r\n'''\r\n" >"$work/DEMO.SPIN2"
  run_velmo -q --color=never demo
  matched=$(python3 - "$top/examples/.vscode/tasks.json" "$scratch/err" <<'PY'
import json, re, sys
task = json.load(open(sys.argv[1]))["tasks"][0]
pattern = re.compile(task["problemMatcher"]["pattern"]["regexp"])
for line in open(sys.argv[2]).read().splitlines():
    m = pattern.match(line)
    print("%s %s %s" % (m.group(1), m.group(2), m.group(3)) if m else "-")
PY
)
  check "the task's matcher" $'-\nDEMO.SPIN2 4 warning\nDEMO.SPIN2 5 error' "$matched"
fi

# Blocks marked "<!-- listing: CASE -->" equal that listing case's listing.
for case in $(grep -o '<!-- listing: [a-z_]* -->' "$top/docs/guide.md" | awk '{print $3}'); do
  quoted "$top/docs/guide.md" "<!-- listing: $case -->" >"$scratch/quoted"
  find "$top/tests/listing/$case/expected" -type f \( -iname '*.vll' -o -iname '*.lst' \) \
    -exec cat {} + >"$scratch/written"
  same "guide quotes listing case $case" "$scratch/quoted" "$scratch/written"
done

# The manual page: `velmo blink.p2` reads the name as typed first, and the
# signals have a section of their own, not a place under ENVIRONMENT.
fresh
printf "'Typed ''' a\r\n nop 'a\r\n'''\r\n" >"$work/blink.p2"
printf "'Upper ''' a\r\n nop 'a\r\n'''\r\n" >"$work/BLINK.P2"
run_velmo blink.p2
check "velmo blink.p2 reads blink.p2" Typed_ "$(grep -o '^[A-Za-z]*_' "$work/BLINK.VLM" | sort -u)"
check "the manual page says so" 1 "$(grep -A1 '^\.B velmo blink\.p2$' "$top/docs/velmo.1" | grep -c '^Reads blink\.p2, the name as typed')"
check "no signal under ENVIRONMENT" 0 "$(awk '/^\.SH/ { on = $2 == "ENVIRONMENT" } on' "$top/docs/velmo.1" | grep -c SIG)"
check "a SIGNALS section" 1 "$(grep -c '^\.SH SIGNALS$' "$top/docs/velmo.1")"
finish
