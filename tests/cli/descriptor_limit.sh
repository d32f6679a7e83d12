#!/usr/bin/env bash
# No file descriptor is left for the output: the run stops with "Too many
# files". Not under the sanitizers: their checks need descriptors of their
# own (a pipe to probe memory), and report a false fault without them.
source "$(dirname "$0")/lib.bash" "$1"
if grep -q __ubsan_handle "$velmo"; then
  skip "a sanitizer build needs descriptors of its own"
fi

fresh
demo_source >"$work/DEMO.SPIN2"
# Descriptors inherited from the test runner are closed first; then the
# settings file and the source take the only ones left.
(cd "$work" && bash -c 'for fd in /proc/$$/fd/*; do
   fd=${fd##*/}; [ "$fd" -gt 2 ] && eval "exec $fd>&-"; done
   ulimit -n 4; exec "$0" demo' "$velmo" </dev/null >"$scratch/out" 2>"$scratch/err")
check "no descriptor left: status" 2 "$?"
check "no descriptor left: message" $'\nToo many files in DEMO.VLM\nvelmo: error: cannot create DEMO.VLM: Too many open files' "$(cat "$scratch/err")"
finish
