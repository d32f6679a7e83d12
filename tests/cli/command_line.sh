#!/usr/bin/env bash
# The command line, one row a call: the files before (the worked example as
# DEMO.SPIN2 and an empty VELMO.INI, then the row's own setup), the words,
# and the status, standard output, standard error and files after. In the
# files, NAME(=out) is a file that holds the example's output exactly; in
# standard output, =out stands for those bytes and =help for the usage.
source "$(dirname "$0")/lib.bash" "$1"

fresh
demo_source >"$work/DEMO.SPIN2"
run_velmo -q demo
cp "$work/DEMO.VLM" "$scratch/reference"
run_velmo --help
help=$out

banner=$'Input  file = DEMO.SPIN2\nOutput file = DEMO.VLM\nWarnings = 0 \nErrors = 0 '
# A block with a warning on line 4 and an error on line 5; notes off.
faulty() {
  printf "'A ''' a\r\n nop '|\r\n nop ' \r\n nop 'a\r\n nop 'b\r\n'''\r\n" >DEMO.SPIN2
  echo "show.notes = 0" >VELMO.INI
}
faults=$'DEMO.SPIN2:4: warning: 0 after space for A\nDEMO.SPIN2:5: error: No label for b'

files_after() {
  (cd "$work" && for f in $(find . -type f | sed 's|^\./||' | LC_ALL=C sort); do
    if cmp -s -- "$f" "$scratch/reference"; then printf '%s(=out) ' "$f"; else printf '%s ' "$f"; fi
  done)
}

# row DESCRIPTION SETUP WORDS STATUS STDOUT STDERR FILES
row() {
  fresh
  demo_source >"$work/DEMO.SPIN2"
  (cd "$work" && eval "$2")
  eval "local words=($3)"
  run_velmo "${words[@]}"
  check "$1: status" "$4" "$status"
  case $5 in
    =out) check "$1: stdout" same "$(cmp -s "$scratch/out" "$scratch/reference" && echo same)" ;;
    =help) check "$1: stdout" "$help" "$out" ;;
    *) check "$1: stdout" "$5" "$out" ;;
  esac
  check "$1: stderr" "$6" "$err"
  check "$1: files" "$7" "$(files_after)"
}

all='DEMO.SPIN2 DEMO.VLM(=out) VELMO.INI '
none='DEMO.SPIN2 VELMO.INI '
written='DEMO.SPIN2 DEMO.VLM VELMO.INI '
unknown=' (velmo --help lists them)'
version=$(sed -n 's/^project(velmo VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")

row "plain" '' 'demo' 0 "$banner" '' "$all"
row "-q" '' '-q demo' 0 '' '' "$all"
row "--quiet after the source" '' 'demo --quiet' 0 '' '' "$all"
row "-o" '' '-o out.vlm demo' 0 \
  $'Input  file = DEMO.SPIN2\nOutput file = out.vlm\nWarnings = 0 \nErrors = 0 ' '' \
  'DEMO.SPIN2 VELMO.INI out.vlm(=out) '
row "--output= with the type of a source" 'mkdir gen' '-q --output=gen/demo_vlm.spin2 demo' 0 \
  '' '' 'DEMO.SPIN2 VELMO.INI gen/demo_vlm.spin2(=out) '
row "-o with two sources" '' '-o out.vlm demo other' 2 '' \
  'velmo: error: -o names the output of one source, and 2 are given' "$none"
row "-o -" '' '-o - demo' 0 =out '' "$none"
row "-o over the source" '' '-o DEMO.SPIN2 demo' 2 '' \
  $'Output file would overwrite input file\nvelmo: error: DEMO.SPIN2 would be written over the source DEMO.SPIN2 itself; give output.type another type' "$none"
row "-c" 'rm VELMO.INI; mkdir conf; echo "show.bit = 1" >conf/my.ini' '-c conf/my.ini demo' 0 \
  "$banner" 'conf/my.ini:1: note: unknown key show.bit (show.bits?)' \
  'DEMO.SPIN2 DEMO.VLM(=out) conf/my.ini '
row "-c missing" '' '--config=nowhere.ini demo' 2 '' \
  $'\nFile not found in nowhere.ini\nvelmo: error: cannot read nowhere.ini: No such file or directory' "$none"
row "--check up to date" 'cp "$scratch/reference" DEMO.VLM' '--check demo' 0 "$banner" '' "$all"
row "--check quiet" 'cp "$scratch/reference" DEMO.VLM' '-q --check demo' 0 '' '' "$all"
row "--check stale" 'sed "3s/=/= /" "$scratch/reference" >DEMO.VLM' '--check demo' 1 "$banner" \
  'velmo: DEMO.VLM is out of date (line 3 differs)' "$written"
row "--check longer" 'cp "$scratch/reference" DEMO.VLM; echo more >>DEMO.VLM' '-q --check demo' 1 '' \
  'velmo: DEMO.VLM is out of date (line 13 differs)' "$written"
row "--check missing" '' '-q --check demo' 1 '' 'velmo: DEMO.VLM is missing' "$none"
row "--check with errors" 'faulty; "$velmo" -q demo 2>/dev/null' '-q --check demo' 1 '' "$faults" "$written"
row "a stop under --check" 'echo "tab.size = 1e9" >VELMO.INI' '-q --check demo' 2 '' \
  $'\nOverflow in line 1 of VELMO.INI\nVELMO.INI:1: error: line 1 holds a number out of range: velmo\'s whole numbers lie within -32,768 to 32,767' "$none"
row "-Werror" 'faulty' '-q -Werror demo' 1 '' \
  $'DEMO.SPIN2:4: error: 0 after space for A\nDEMO.SPIN2:5: error: No label for b' "$written"
row "-Werror and a note" 'echo "show.bit = 1" >VELMO.INI' '-q -Werror demo' 1 '' \
  'VELMO.INI:1: error: unknown key show.bit (show.bits?)' "$all"
row "--max-messages" 'faulty' '-q --max-messages=1 demo' 1 '' \
  $'DEMO.SPIN2:4: warning: 0 after space for A\nvelmo: 1 more error is in DEMO.VLM only (--max-messages=0 shows all)' \
  "$written"
row "--color=always" 'faulty' '-q --color=always demo' 1 '' \
  $'\e[01m\e[KDEMO.SPIN2:4:\e[m\e[K \e[01;35m\e[Kwarning:\e[m\e[K 0 after space for A\n\e[01m\e[KDEMO.SPIN2:5:\e[m\e[K \e[01;31m\e[Kerror:\e[m\e[K No label for b' \
  "$written"
row "--color=never" 'faulty' '-q --color=never demo' 1 '' "$faults" "$written"
row "--version anywhere" '' 'demo --version' 0 "velmo $version" '' "$none"
row "--help anywhere" '' 'demo -q --help' 0 =help '' "$none"
row "-- before a name like an option" 'mv DEMO.SPIN2 ./-x.spin2' '-- -x' 0 \
  $'Input  file = -X.SPIN2\nOutput file = -X.VLM\nWarnings = 0 \nErrors = 0 ' \
  '' '-X.VLM(=out) -x.spin2 VELMO.INI '
row "./ before a name like an option" 'mv DEMO.SPIN2 ./-x.spin2' '-q ./-x.spin2' 0 '' '' \
  '-X.VLM(=out) -x.spin2 VELMO.INI '
row "an unknown option" '' '-x' 2 '' "velmo: error: unknown option -x$unknown" "$none"
row "an unknown long option" '' 'demo --verbose' 2 '' "velmo: error: unknown option --verbose$unknown" "$none"
row "an option without its value" '' 'demo -o' 2 '' 'velmo: error: -o needs a value' "$none"
finish
