#!/usr/bin/env bash
# A full file system: the old output stays, no temporary file is left.
source "$(dirname "$0")/lib.bash" "$1"
[ "$(id -u)" -eq 0 ] || skip "it needs root to mount a small file system"
mkdir "$scratch/small"
mount -t tmpfs -o size=256k tmpfs "$scratch/small" 2>/dev/null ||
  skip "no tmpfs can be mounted here"
trap 'umount "$scratch/small"; rm -rf "$scratch"' EXIT

work=$scratch/small
: >"$work/VELMO.INI"
for ((i = 0; i < 4000; i++)); do
  printf "'P%d ''' a\r\n nop 'a\r\n nop '|\r\n'''\r\n" "$i"
done | head -c 100000 >"$work/DEMO.SPIN2"
echo old >"$work/DEMO.VLM"
head -c 100000 /dev/zero >"$work/filler" 2>/dev/null
run_velmo demo
check "full file system: status" 2 "$status"
check "full file system: message" $'\nDisk full in DEMO.VLM\nvelmo: error: cannot write DEMO.VLM: No space left on device' "$err"
check "full file system: old output kept" old "$(cat "$work/DEMO.VLM")"
check "full file system: nothing else left" $'DEMO.SPIN2\nDEMO.VLM\nVELMO.INI\nfiller' "$(cd "$work" && ls -A | sort)"
finish
