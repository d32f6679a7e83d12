#!/usr/bin/env bash
# Runs one listing case against the real binary. A case folder holds:
#   input/          the files of the working directory before the run, or
#   from_examples   a mark: the working directory holds the bundled example
#   args            the command-line words (shell quoting)
#   expected/       the listing files the run must write and, optionally,
#                   stdout: what standard output must hold
set -u
velmo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
case_dir=$(cd "$2" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
mkdir "$run/work"
if [ -f "$case_dir/from_examples" ]; then
  cp "$top/examples/DEMO.SPIN2" "$top/examples/VELMO.INI" "$run/work/"
else
  cp -R "$case_dir/input/." "$run/work/"
fi
eval "args=($(< "$case_dir/args"))"
(cd "$run/work" && "$velmo" "${args[@]}" </dev/null >"$run/stdout" 2>/dev/null)

failed=0
for want in "$case_dir"/expected/*; do
  name=$(basename "$want")
  got=$run/work/$name
  [ "$name" = stdout ] && got=$run/stdout
  if ! cmp -s "$want" "$got"; then
    echo "--- $name differs (expected, then actual):"
    diff "$want" "$got" | head -60
    failed=1
  fi
done
exit $failed
