#!/usr/bin/env bash
# What a real Spin2 compiler makes of velmo's output and of the traps that
# velmo notes: flexspin, from FLEXSPIN or the PATH; skipped without it.
# - Every golden case's output file compiles in a CON section, unless velmo
#   noted the constant that keeps it from compiling.
# - Each constant, read back from a DAT-only program of "long NAME" lines,
#   has the value its value text says.
# - The example program builds through "make program".
# - For each trap, beside velmo's note: how many bytes the compiler emits
#   for the line (the binary with the line against the binary without it),
#   or what else it does.
source "$(dirname "$0")/lib.bash" "$1"
need_flexspin
command -v od >/dev/null || { echo "od not found: skipped"; exit 77; }

compile() {  # directory, program; sets $status and $log
  log=$(cd "$1" && "$flexspin" -2 -q "$2" 2>&1)
  status=$?
}

# The constants of an output file as "NAME VALUE" lines, VALUE in decimal:
# "%" values in binary with "_" separators, the others decimal.
constants() {  # output file
  tr -d '\r' <"$1" | awk -F'\t+' '
    /^'"'"'/ || NF < 3 { next }
    {
      name = $1; value = $3; sub(/[ \t]*'"'"'.*$/, "", value)
      if (value ~ /^%/) {
        gsub(/[%_]/, "", value); n = 0
        for (i = 1; i <= length(value); i++) n = n * 2 + substr(value, i, 1)
        value = n
      }
      printf "%s %.0f\n", name, value
    }'
}

# The longs of a binary, one unsigned decimal a line.
longs() { od -An -v -tu4 -w4 "$1" | tr -d ' '; }

for case_dir in "$top"/tests/golden/*/; do
  case=$(basename "$case_dir")
  for output in "$case_dir"expected/files/*; do
    case $output in *.[Vv][Ll][Mm]) ;; *) continue ;; esac
    fresh
    cp "$output" "$work/OUT.VLM"
    printf 'CON\r\n#include "OUT.VLM"\r\nDAT             org\r\n        nop\r\n' \
      >"$work/include.spin2"
    compile "$work" include.spin2
    if grep -q -e "is not a Spin2 name" -e "is the same Spin2 name" \
      "$case_dir/expected/stderr" 2>/dev/null; then
      check "$case: a noted name keeps the output from compiling" 1 \
        "$((status != 0))"
      continue
    fi
    check "$case: the output compiles in a CON section ($log)" 0 "$status"
    constants "$work/OUT.VLM" >"$scratch/constants"
    [ -s "$scratch/constants" ] || continue
    {
      printf 'CON\r\n#include "OUT.VLM"\r\nDAT             org\r\n'
      awk '{ printf "        long    %s\r\n", $1 }' "$scratch/constants"
    } >"$work/values.spin2"
    compile "$work" values.spin2
    check "$case: the values compile ($log)" 0 "$status"
    check "$case: each constant has the value its text says" \
      "$(awk '{ print $2 }' "$scratch/constants")" "$(longs "$work/values.binary")"
  done
done

fresh
cp "$top/examples/Makefile" "$top/examples/DEMO.SPIN2" "$top/examples/VELMO.INI" "$work/"
log=$(cd "$work" && make VELMO="$velmo" FLEXSPIN="$flexspin" program 2>&1 </dev/null)
check "make program builds the example ($log)" 0 "$?"
check "the example's program is written" 1 "$([ -s "$work/DEMO.binary" ] && echo 1)"
# The program's tables hold every constant that velmo wrote, alone or as
# an EXECF operand (the pattern above a 10-bit address).
constants "$work/DEMO.VLM" >"$scratch/constants"
longs "$work/DEMO.binary" >"$scratch/longs"
while read -r name value; do
  check "the example's program uses $name" 1 "$(awk -v v="$value" '
    $1 == v || int($1 / 1024) == v { found = 1 } END { print found + 0 }' \
    "$scratch/longs")"
done <"$scratch/constants"

# A block around the trap's lines, which stand from line 7 on; the program
# includes its own output.
trap_source() {  # trap lines (with CR LF)
  printf 'CON\r\n#include "T.VLM"\r\nDAT             org\r\n'
  printf "'A ''' a\r\n'B ''' b\r\n                nop             ' ab\r\n"
  printf '%s' "$1"
  printf "                nop             ' ab\r\n'''\r\n"
}

# The note velmo gives for the trap and the bytes the compiler emits for
# its lines, against the longs velmo counts for them.
trap_row() {  # description, trap lines, note text, bytes emitted
  fresh
  trap_source "$2" >"$work/T.SPIN2"
  run_velmo T.SPIN2
  check "$1: velmo's note" 1 "$(grep -c -F -- "$3" <<<"$err")"
  compile "$work" T.SPIN2
  check "$1: the program compiles ($log)" 0 "$status"
  trap_source "" >"$work/W.SPIN2"
  compile "$work" W.SPIN2
  local with without
  with=$(stat -c %s "$work/T.binary")
  without=$(stat -c %s "$work/W.binary")
  check "$1: bytes the compiler emits" "$4" "$((with - without))"
}

trap_row "a labelled line without an annotation" \
  $'l1              nop\r\n' "7: note: instruction without an annotation" 4
trap_row "an instruction with a doc comment" \
  $'                nop             \'\' sets bit 1\r\n' \
  "7: note: the comment after this instruction begins with ''" 4
trap_row "a labelled instruction with a doc comment" \
  $'l1              nop             \'\' sets bit 1\r\n' \
  "7: note: the comment after this instruction begins with ''" 4
trap_row "an annotated line in a { } comment" \
  $'{\r\n                nop             \' ab\r\n}\r\n' \
  "8: note: this line lies in the { } comment opened at line 7" 0
trap_row "an annotated line in a {{ }} comment" \
  $'{{\r\n                nop             \' ab\r\n}}\r\n' \
  "8: note: this line lies in the {{ }} comment opened at line 7" 0
trap_row "an annotated line between #ifdef and #endif" \
  $'#ifdef UNDEFINED\r\n                nop             \' ab\r\n#endif\r\n' \
  "8: note: this line stands between #ifdef at line 7" 0
trap_row "an annotated label alone" \
  $'mid                             \' ab\r\n' \
  "7: note: the annotated line holds only the label mid" 0
trap_row "long with two values" \
  $'                long    0, 0    \' ab\r\n' \
  "7: note: long with 2 values emits 2 longs" 8
trap_row "word with one value" \
  $'                word    1       \' ab\r\n                word    2\r\n' \
  "7: note: word with 1 value emits 2 bytes" 4
trap_row "asmclk" $'                asmclk          \' ab\r\n' \
  "7: note: asmclk emits 6 longs" 24
trap_row "res" $'                res     1       \' ab\r\n' \
  "7: note: res reserves cog longs and emits none" 0
trap_row "fit" $'                fit     496     \' ab\r\n' \
  "7: note: fit emits no long" 0

# An indented closing marker: the block never closes, and a program that
# uses its constant finds no symbol.
fresh
{
  printf 'CON\r\n#include "T.VLM"\r\nDAT             org\r\n'
  printf "'PathA  ''' a\r\n                nop             ' a\r\n"
  printf "                '''\r\n                skipf   #PathA_\r\n"
} >"$work/T.SPIN2"
run_velmo T.SPIN2
check "indented marker: velmo's note" 1 \
  "$(grep -c "6: note: indented marker ''' does not close the block" <<<"$err")"
check "indented marker: the open block's note" 1 \
  "$(grep -c "4: note: the block opened here (PathA) is still open" <<<"$err")"
compile "$work" T.SPIN2
check "indented marker: the compiler finds no constant" 1 \
  "$(grep -c "Unknown symbol.*PathA_" <<<"$log")"

# A pattern named clkfreq replaces the built-in clkfreq_ without a word.
fresh
{
  printf "CON\r\n  _clkfreq = 200_000_000\r\n#include \"T.VLM\"\r\n"
  printf "DAT             org\r\n'clkfreq ''' a\r\n                nop     ' a\r\n"
  printf "                nop     ' |\r\n'''\r\n                long    clkfreq_\r\n"
} >"$work/T.SPIN2"
run_velmo T.SPIN2
check "clkfreq: velmo's note" 1 \
  "$(grep -c "note: constant clkfreq_ replaces Spin2's own symbol" <<<"$err")"
compile "$work" T.SPIN2
check "clkfreq: the compiler takes it ($log)" 0 "$status"
check "clkfreq: clkfreq_ is the pattern, not the clock" "0 0 2" \
  "$(longs "$work/T.binary" | tr '\n' ' ' | sed 's/ $//')"

# A byte-order mark before the first line: the compiler passes over it,
# and so does velmo.
fresh
{
  printf '\xef\xbb\xbf'
  printf "'PathA  ''' a\r\nDAT             org\r\n"
  printf "                nop             ' a\r\n"
  printf "                nop             ' |\r\n'''\r\n"
} >"$work/T.SPIN2"
run_velmo T.SPIN2
check "byte-order mark: the block is read" 1 "$(grep -c $'^PathA_\t' "$work/T.VLM")"
printf 'CON\r\n#include "T.VLM"\r\nDAT             org\r\n        long    PathA_\r\n' \
  >"$work/P.SPIN2"
compile "$work" T.SPIN2
check "byte-order mark: the compiler passes over it ($log)" 0 "$status"
compile "$work" P.SPIN2
check "byte-order mark: the constant" 2 "$(longs "$work/P.binary")"
finish
