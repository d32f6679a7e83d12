#!/usr/bin/env bash
# Writes to the full device: the output and standard output that cannot be
# written stop the run, and no output appears.
source "$(dirname "$0")/lib.bash" "$1"
[ -w /dev/full ] || skip "no /dev/full to write to"

# The output on a full disk: every write and the final close are checked.
fresh
demo_source >"$work/DEMO.SPIN2"
ln -s /dev/full "$work/DEMO.VLM"
run_velmo demo
check "full disk: status" 2 "$status"
check "full disk: message" $'\nDisk full in DEMO.VLM\nvelmo: error: cannot write DEMO.VLM: No space left on device' "$err"

fresh
demo_source >"$work/DEMO.SPIN2"
(cd "$work" && "$velmo" demo >/dev/full 2>"$scratch/err")
check "stdout full: status" 2 "$?"
check "stdout full: message" $'\nDisk full in standard output\nvelmo: error: cannot write to standard output: No space left on device' "$(cat "$scratch/err")"
check "stdout full: nothing else left" $'DEMO.SPIN2\nVELMO.INI' "$(cd "$work" && ls -A | sort)"
finish
