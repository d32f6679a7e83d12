#!/usr/bin/env bash
# A writable output in a directory this user cannot write: the whole file
# cannot be made beside it, so the run stops before the source is read.
source "$(dirname "$0")/lib.bash" "$1"
[ "$(id -u)" -eq 0 ] || skip "it needs root, to give the output to another user"
command -v setpriv >/dev/null || skip "no setpriv to drop root"

fresh
demo_source >"$work/DEMO.SPIN2"
echo old >"$work/DEMO.VLM"
chmod 755 "$scratch" "$work"
chown 65534:65534 "$work/DEMO.VLM"
run_velmo_as_nobody demo
check "read-only directory: status" 2 "$status"
check "read-only directory: message" $'\nPath/File access error in DEMO.VLM\nvelmo: error: cannot create DEMO.VLM: Permission denied' "$err"
check "read-only directory: no name lines" "" "$out"
check "read-only directory: unchanged" old "$(cat "$work/DEMO.VLM")"
check "read-only directory: nothing else left" $'DEMO.SPIN2\nDEMO.VLM\nVELMO.INI' "$(cd "$work" && ls -A | sort)"
finish
