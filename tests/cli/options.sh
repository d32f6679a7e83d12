#!/usr/bin/env bash
# --help, -h and --version, as the whole first argument only.
source "$(dirname "$0")/lib.bash" "$1"

version=$(sed -n 's/^project(velmo VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
rm "$work/VELMO.INI" 2>/dev/null  # none is needed
run_velmo --version
check "--version status" 0 "$status"
check "--version text" "velmo $version" "$out"
check "--version stderr" "" "$err"

run_velmo --help
help=$out
check "--help status" 0 "$status"
check "--help stderr" "" "$err"
check "--help names the man page" 1 "$(grep -c 'man velmo' <<<"$help")"
run_velmo -h
check "-h status" 0 "$status"
check "-h gives the same text" "$help" "$out"

# Written to a closed standard output, the text is a failed write.
(cd "$work" && "$velmo" --help >/dev/full 2>"$scratch/err")
check "--help to a full device" 2 "$?"
check "--help failure report" $'\nDisk full in standard output\nvelmo: error: cannot write to standard output: No space left on device' "$(cat "$scratch/err")"

# Anything else is a source name.
fresh
run_velmo --HELP
check "--HELP is a source name" $'Input file not found\nvelmo: error: cannot read --HELP.SPIN2: No such file or directory' "$err"
check "--HELP status" 2 "$status"
run_velmo demo --version
check "--version second is a source" $'Input file not found\nvelmo: error: cannot read DEMO.SPIN2: No such file or directory\nInput file not found\nvelmo: error: cannot read --VERSION.SPIN2: No such file or directory' "$err"
check "no file was written" "VELMO.INI" "$(ls "$work")"
finish
