#!/usr/bin/env bash
# An output this user cannot write stops the run before the source is read,
# even in a directory where the temporary file could be made: the check of
# the output itself refuses.
source "$(dirname "$0")/lib.bash" "$1"

fresh
demo_source >"$work/DEMO.SPIN2"
echo old >"$work/DEMO.VLM"
chmod 777 "$work"
if [ "$(id -u)" -ne 0 ]; then
  chmod 444 "$work/DEMO.VLM"
  run_velmo demo
elif command -v setpriv >/dev/null; then
  chmod 755 "$scratch"
  chmod 644 "$work/DEMO.VLM"  # root's, and not writable by nobody
  run_velmo_as_nobody demo
else
  skip "root cannot be refused a write, and there is no setpriv to drop root"
fi
check "read-only output: status" 2 "$status"
check "read-only output: message" $'\nPath/File access error in DEMO.VLM\nvelmo: error: cannot create DEMO.VLM: Permission denied' "$err"
check "read-only output: no name lines" "" "$out"
check "read-only output: unchanged" old "$(cat "$work/DEMO.VLM")"
check "read-only output: nothing else left" $'DEMO.SPIN2\nDEMO.VLM\nVELMO.INI' "$(cd "$work" && ls -A | sort)"
finish
