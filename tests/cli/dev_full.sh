#!/usr/bin/env bash
# Standard output that cannot be written stops the run; no output appears.
source "$(dirname "$0")/lib.bash" "$1"
[ -w /dev/full ] || skip "no /dev/full to write to"

fresh
demo_source >"$work/DEMO.SPIN2"
(cd "$work" && "$velmo" demo >/dev/full 2>"$scratch/err")
check "stdout full: status" 2 "$?"
check "stdout full: message" $'\nDisk full in standard output' "$(cat "$scratch/err")"
check "stdout full: nothing else left" $'DEMO.SPIN2\nVELMO.INI' "$(cd "$work" && ls -A | sort)"
finish
