#!/usr/bin/env bash
# The benchmark's source shapes, generated small: velmo must write the same
# bytes (output file, standard output, standard error, status) as recorded
# in generated_sources.digests, which the line-by-line reader made before the
# reader learned to pass over plain lines in bulk (standard error since with
# the sources named as opened and its copy of the diagnostics capped). A
# change that means to alter them records them anew; one that does not must
# keep them.
source "$(dirname "$0")/lib.bash" "$1"
command -v python3 >/dev/null || { echo "python3 not found: skipped"; exit 77; }

generate=$top/bench/generate.py
cp "$top/examples/VELMO.INI" "$work/"
python3 "$generate" realistic 0.3 "$work/realistic.spin2"
python3 "$generate" heavy 0.3 "$work/heavy.spin2"
python3 "$generate" block 300 3 "$work/block.spin2"
python3 "$generate" longlines 0.2 "$work/longlines.spin2"
python3 "$generate" markers 0.1 "$work/markers.spin2"
python3 "$generate" mixed 0.3 "$work/mixed.spin2"
python3 "$generate" dense 0.3 "$work/dense.spin2"
python3 "$generate" hostile 0.3 "$work/hostile.spin2"

digest() { md5sum <"$1" | cut -d' ' -f1; }
while read -r name output stdout stderr want_status; do
  run_velmo "$name"
  upper=$(tr a-z A-Z <<<"$name")
  check "$name: output file" "$output" "$(digest "$work/$upper.VLM")"
  check "$name: standard output" "$stdout" "$(digest "$scratch/out")"
  check "$name: standard error" "$stderr" "$(digest "$scratch/err")"
  check "$name: status" "$want_status" "$status"
done <"$(dirname "$0")/generated_sources.digests"
finish
