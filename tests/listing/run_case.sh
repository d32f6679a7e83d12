#!/usr/bin/env bash
# Runs one listing case against the real binary. A case folder holds:
#   input/          the files of the working directory before the run, or
#   from_examples   a mark: the working directory holds the bundled example
#   args            the command-line words (shell quoting)
#   expected/       the listing files the run must write and, optionally,
#                   stdout (what standard output must hold), stderr (empty
#                   when absent) and status (0 when absent)
# Nothing else may change: the input files stay as they were, and the only
# other new file is the output (.VLM).
set -u
shopt -s nullglob dotglob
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
cp -R "$run/work" "$run/before"
(cd "$run/work" && "$velmo" "${args[@]}" </dev/null >"$run/stdout" 2>"$run/stderr")
echo $? >"$run/status"
[ -f "$case_dir/expected/stderr" ] || : >"$run/want_stderr"
[ -f "$case_dir/expected/status" ] || echo 0 >"$run/want_status"

failed=0
compare() {  # name, expected file, actual file
  if ! cmp -s "$2" "$3"; then
    echo "--- $1 differs (expected, then actual):"
    diff "$2" "$3" | head -60
    failed=1
  fi
}
for want in "$case_dir"/expected/* "$run"/want_*; do
  name=$(basename "$want")
  name=${name#want_}
  case $name in
    stdout | stderr | status) got=$run/$name ;;
    *) got=$run/work/$name ;;
  esac
  compare "$name" "$want" "$got"
done
for file in "$run"/work/*; do
  name=$(basename "$file")
  if [ -e "$run/before/$name" ]; then
    compare "input $name" "$run/before/$name" "$file"
  elif [ ! -e "$case_dir/expected/$name" ] && [[ $name != *.VLM ]]; then
    echo "--- $name: no file of that name was to be written"
    failed=1
  fi
done
exit $failed
