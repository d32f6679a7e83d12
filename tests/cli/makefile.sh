#!/usr/bin/env bash
# The example Makefile, as a build would use it: velmo runs when the source
# or the settings changed, not otherwise, and a run with errors stops make
# without leaving an output that make would take for up to date.
source "$(dirname "$0")/lib.bash" "$1"
command -v make >/dev/null || { echo "make not found: skipped"; exit 77; }

cp "$top/examples/Makefile" "$top/examples/DEMO.SPIN2" "$top/examples/VELMO.INI" "$work/"

build() {  # make's words; sets $status and $log
  log=$(cd "$work" && make VELMO="$velmo" "$@" 2>&1 </dev/null)
  status=$?
}
changed() {  # file: makes it newer than everything else, all in the past
  touch -d "1 hour ago" "$work"/*
  touch -d "1 minute ago" "$work/$1"
}
ran_velmo() { grep -c -- "-q DEMO.SPIN2" <<<"$log"; }

build
check "first build" 0 "$status"
check "first build runs velmo" 1 "$(ran_velmo)"
check "the constants are written" 1 "$(grep -c $'^rdbyte_\t' "$work/DEMO.VLM")"
build
check "second build" 0 "$status"
check "second build does nothing" 0 "$(ran_velmo)"
(cd "$work" && make -q VELMO="$velmo")
check "up to date" 0 "$?"

changed DEMO.SPIN2
build
check "touched source runs velmo" 1 "$(ran_velmo)"
changed VELMO.INI
build
check "touched settings run velmo" 1 "$(ran_velmo)"

# An annotation error: make stops, says where, and leaves no output behind.
printf '                nop                     %s\n' "' bwx" >"$scratch/bad"
sed "/wrlong  x, ##\$400/r $scratch/bad" "$top/examples/DEMO.SPIN2" >"$work/DEMO.SPIN2"
changed DEMO.SPIN2
build
check "an annotation error stops make" 2 "$status"
check "make shows the message" 1 "$(grep -c '^DEMO.SPIN2:[0-9]*: error: No label for x' <<<"$log")"
check "the output with errors is removed" absent \
  "$([ -e "$work/DEMO.VLM" ] && echo present || echo absent)"
build
check "the next build runs velmo again" 1 "$(ran_velmo)"
check "and stops again" 2 "$status"

# A stopped run: the old output stays, and make does not take it for new.
cp "$top/examples/DEMO.SPIN2" "$work/DEMO.SPIN2"
changed DEMO.SPIN2
build
check "repaired source builds" 0 "$status"
cp "$work/DEMO.VLM" "$scratch/good"
printf 'tab.size = -1\n' >>"$work/VELMO.INI"
changed VELMO.INI
build
check "a stopped run stops make" 2 "$status"
check "the old output stays" "" "$(cmp "$scratch/good" "$work/DEMO.VLM" 2>&1)"
(cd "$work" && make -q VELMO="$velmo")
check "and is not up to date" 1 "$?"

# The program is built after its constants.
cp "$top/examples/VELMO.INI" "$work/VELMO.INI"
changed VELMO.INI
build program FLEXSPIN="echo compiling"
check "program build" 0 "$status"
check "constants first, then the compiler" "velmo -q DEMO.SPIN2|echo compiling -2 -o DEMO.binary DEMO.SPIN2" \
  "$(grep -oE 'velmo -q DEMO.SPIN2|^echo compiling.*' <<<"$log" | paste -sd'|')"

# The check target: up to date, then stale.
build check
check "make check when up to date" 0 "$status"
printf "' stale\r\n" >>"$work/DEMO.VLM"
build check
check "make check when stale" 2 "$status"
check "make check says so" 1 "$(grep -c 'velmo: DEMO.VLM is out of date' <<<"$log")"

# make verify tells a stale or missing DEMO.VLM before the compiler, which
# includes it, runs; and does not write it.
for state in "out of date" missing; do
  [ "$state" = missing ] && build clean
  build verify FLEXSPIN="echo compiling"
  check "make verify, DEMO.VLM $state" 2 "$status"
  check "make verify says so ($log)" 1 "$(grep -c "^velmo: DEMO.VLM is $state" <<<"$log")"
  check "before the compiler runs" 0 "$(grep -c '^compiling' <<<"$log")"
done
check "make verify writes no DEMO.VLM" absent \
  "$([ -e "$work/DEMO.VLM" ] && echo present || echo absent)"

# The rule the guide and the README quote is the Makefile's.
for doc in docs/guide.md README.md; do
  awk '/^```make/ { inside = 1; next } /^```/ { inside = 0 } inside' \
    "$top/$doc" >"$scratch/rule"
  check "$doc quotes a Makefile rule" 1 "$([ -s "$scratch/rule" ] && echo 1)"
  while IFS= read -r line; do
    [ -z "$line" ] && continue
    check "$doc: '$line' is in examples/Makefile" 1 \
      "$(grep -cxF -- "$line" "$top/examples/Makefile")"
  done <"$scratch/rule"
done
finish
