#!/usr/bin/env bash
# --against with the listings that a real Spin2 compiler writes: flexspin,
# from FLEXSPIN or the PATH; skipped without it.
# - Every golden case's source, compiled in a program that includes it,
#   passes --against without a word from the check.
# - The example passes "make verify"; a changed annotation (a stale output)
#   and a "##" added inside a #define used in its block each make it fail,
#   naming the line.
source "$(dirname "$0")/lib.bash" "$1"
need_flexspin
command -v make >/dev/null || skip "make not found"

# What the check says, and nothing else of velmo's.
check_lines() { grep -e 'the compiler emits' -e 'this skipf' -e 'this execf' \
  -e 'listing' <<<"$err"; }

for case_dir in "$top"/tests/golden/*/; do
  case=$(basename "$case_dir")
  # Runs that stop check nothing.
  [ -f "$case_dir/input/VELMO.INI" ] || continue
  [ "$(cat "$case_dir/expected/status" 2>/dev/null)" = 2 ] && continue
  for source in "$case_dir"input/*; do
    name=$(basename "$source")
    [ -f "$source" ] || continue
    case $name in VELMO.INI | velmo.ini | *.[Vv][Ll][Mm]) continue ;; esac
    fresh
    cp -R "$case_dir/input/." "$work/"
    printf 'DAT             org\r\n#include "%s"\r\nx long 0\r\ny long 0\r\n' \
      "$name" >"$work/program.spin2"
    log=$(cd "$work" && "$flexspin" -2 -q -l program.spin2 2>&1) ||
      {  # the source has x and y of its own
        printf 'DAT             org\r\n#include "%s"\r\n' "$name" >"$work/program.spin2"
        log=$(cd "$work" && "$flexspin" -2 -q -l program.spin2 2>&1)
      }
    check "$case: $name compiles ($log)" 0 "$?"
    run_velmo -q --against=program.lst -- "$name"
    check "$case: --against says nothing ($err)" "" "$(check_lines)"
    check "$case: --against does not stop" 1 "$((status != 2))"
  done
done

fresh
cp "$top"/examples/DEMO.SPIN2 "$top"/examples/VELMO.INI "$top"/examples/Makefile "$work/"
verify() { log=$(cd "$work" && make VELMO="$velmo" FLEXSPIN="$flexspin" "$@" 2>&1 </dev/null); }
verify all verify
check "make verify passes ($log)" 0 "$?"

sed -i 's/^\(                rdword  x, ptra         \)'"'"' |w|/\1'"'"' bw|/' "$work/DEMO.SPIN2"
verify verify
check "a stale output fails make verify" 2 "$?"
check "the stale line is named ($log)" 1 "$(grep -c 'DEMO.VLM is out of date (line [0-9]* differs)' <<<"$log")"

cp "$top"/examples/DEMO.SPIN2 "$work/"
sed -i 's/^                add     ptra, #2        /                add     ptra, TWO       /' "$work/DEMO.SPIN2"
sed -i 's/^CON$/#define TWO ##2\r\nCON/' "$work/DEMO.SPIN2"
verify all verify
check "## in a #define fails make verify" 2 "$?"
check "the line is named ($log)" 1 \
  "$(grep -c '^DEMO.SPIN2:21: error: the compiler emits 2 longs here, velmo counted 1' <<<"$log")"
finish
