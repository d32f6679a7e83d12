#!/usr/bin/env bash
# Runs one golden case against the real binary. A case folder holds:
#   input/     the files of the working directory before the run
#   args       the command-line words (shell quoting), optional
#   stdin      what is typed at the prompt, optional
#   expected/  files/ (what the run adds to or changes in input/), stdout,
#              stderr (the working directory's path written <work>) and
#              status (0 when absent)
# The working directory after the run must equal input/ with files/ laid
# over it: nothing else is created, and the source is never changed.
# With GOLDEN_LISTING set, the run also asks for a listing (-l): the case
# must give the same files, console and status. A new listing file (*.VLL,
# or any other that -l may write) is passed over when a run reached its end; a case whose runs
# all stopped must leave none.
set -u
velmo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
case_dir=$(cd "$2" && pwd)
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
mkdir "$run/work" "$run/want"
cp -R "$case_dir/input/." "$run/work/"
cp -R "$case_dir/input/." "$run/want/"
if [ -d "$case_dir/expected/files" ]; then
  cp -R "$case_dir/expected/files/." "$run/want/"
fi

args=()
if [ -f "$case_dir/args" ]; then eval "args=($(< "$case_dir/args"))"; fi
plain_args=("${args[@]}")
if [ -n "${GOLDEN_LISTING:-}" ]; then args=(-l "${args[@]}"); fi
stdin=/dev/null
if [ -f "$case_dir/stdin" ]; then stdin=$case_dir/stdin; fi

(cd "$run/work" && "$velmo" "${args[@]}" <"$stdin" >"$run/stdout" 2>"$run/stderr")
echo $? >"$run/status"
# The working directory, where a message names it, reads <work>.
for stream in stdout stderr; do
  sed "s|$run/work|<work>|g" "$run/$stream" >"$run/$stream.named"
  mv "$run/$stream.named" "$run/$stream"
done
if [ -n "${GOLDEN_LISTING:-}" ] &&
  { [ "$(cat "$run/status")" != 2 ] || [ -d "$case_dir/expected/files" ]; }; then
  # Only a listing may be new; help and version write none.
  while IFS= read -r listing; do
    [ -e "$run/want/${listing#"$run/work/"}" ] || rm "$listing"
  done < <(find "$run/work" -type f \( -iname '*.VLL' -o -iname '*.LST' \))
fi

expected() {  # the expected file, or an empty one
  if [ -f "$case_dir/expected/$1" ]; then cat "$case_dir/expected/$1"; fi
}
failed=0
check() {  # name, expected bytes file, actual bytes file
  if ! cmp -s "$2" "$3"; then
    echo "--- $1 differs (expected, then actual):"
    od -c "$2" | head -40
    echo "..."
    od -c "$3" | head -40
    failed=1
  fi
}
expected stdout >"$run/want.stdout"
expected stderr >"$run/want.stderr"
if [ -f "$case_dir/expected/status" ]; then
  cp "$case_dir/expected/status" "$run/want.status"
else
  echo 0 >"$run/want.status"
fi
check stdout "$run/want.stdout" "$run/stdout"
check stderr "$run/want.stderr" "$run/stderr"
check status "$run/want.status" "$run/status"
if ! diff -r "$run/want" "$run/work" >"$run/diff"; then
  echo "--- files differ:"
  cat "$run/diff"
  for f in "$run"/want/* ; do
    name=$(basename "$f")
    [ -f "$run/work/$name" ] && check "$name" "$f" "$run/work/$name"
  done
  failed=1
fi

# A case that writes its output writes the same bytes quietly, without
# colour and with every message, and --check finds its expected output up
# to date (both without the listing).
want_status=$(cat "$run/want.status")
if [ -d "$case_dir/expected/files" ] && [ "$want_status" != 2 ]; then
  rm -rf "$run/again"
  cp -R "$case_dir/input/." "$run/again/" 2>/dev/null || {
    mkdir "$run/again" && cp -R "$case_dir/input/." "$run/again/"
  }
  (cd "$run/again" && "$velmo" -q --color=never --max-messages=0 \
    "${plain_args[@]}" \
    <"$stdin" >/dev/null 2>&1)
  if ! diff -r "$run/want" "$run/again" >/dev/null; then
    echo "--- -q --color=never --max-messages=0 changed the files"
    failed=1
  fi
  (cd "$run/want" && "$velmo" --check "${plain_args[@]}" <"$stdin" >/dev/null \
    2>"$run/check.stderr")
  check_status=$?
  if [ "$check_status" != "$want_status" ] ||
    grep -q "is out of date\|is missing" "$run/check.stderr"; then
    echo "--- --check did not find the expected output up to date:"
    cat "$run/check.stderr"
    failed=1
  fi
fi
exit $failed
