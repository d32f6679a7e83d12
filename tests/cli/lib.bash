# Helpers for the scripts that run the real binary. Source it with the path
# of velmo as $1; each script works in a fresh directory, $work.
velmo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
scratch=$(mktemp -d)
work=$scratch/work
mkdir "$work"
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
failures=0

# The block of the worked example, with CR LF line ends.
demo_source() {
  printf "'PathA          ''' a\r\n'PathB          ''' b\r\n'PathC          ''' c\r\n"
  printf "        mov     x, y            ' ab\r\n        add     x, ##100000     ' a|\r\n"
  printf "        sub     x, #1           ' |bc\r\n        mov     y, x            ' a c\r\n'''\r\n"
}

# Starts over with an empty working directory holding an empty VELMO.INI.
fresh() {
  rm -rf "$work"
  mkdir "$work"
  : >"$work/VELMO.INI"
}

# Nothing but the named files in $work: no temporary file left behind.
only_files() {  # expected names, sorted, one a line
  check "$1: nothing else left" "$2" "$(cd "$work" && ls -A | sort)"
}

# A source of many blocks, large enough to take a while to read.
many_blocks() {  # count, label
  local i
  for ((i = 0; i < $1; i++)); do
    printf "'P%d ''' %s\r\n nop '%s\r\n nop '|\r\n'''\r\n" "$i" "$2" "$2"
  done
}

# Runs velmo in $work with the given words; sets $status, $out and $err.
run_velmo() {
  (cd "$work" && "$velmo" "$@" <"${stdin_file:-/dev/null}" >"$scratch/out" 2>"$scratch/err")
  status=$?
  out=$(cat "$scratch/out")
  err=$(cat "$scratch/err")
}

check() {  # description, expected, actual
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

# Ends the script as skipped (CTest's skip code): the check cannot run here,
# and must not read as passed.
skip() {  # reason
  echo "skipped: $1"
  exit 77
}

# Runs velmo in $work as the user nobody, with root's rights dropped; sets
# $status, $out and $err. Needs root and setpriv.
run_velmo_as_nobody() {
  (cd "$work" && setpriv --reuid=65534 --regid=65534 --clear-groups \
    "$velmo" "$@" </dev/null >"$scratch/out" 2>"$scratch/err")
  status=$?
  out=$(cat "$scratch/out")
  err=$(cat "$scratch/err")
}

# Exits 0 when every check passed and 1 otherwise: a count could read as
# "skipped" (77) or, past 255, wrap to "passed".
finish() {
  if [ "$failures" -eq 0 ]; then
    echo "all checks passed"
    exit 0
  fi
  echo "$failures checks failed"
  exit 1
}

# Sets $flexspin to the Spin2 compiler, from FLEXSPIN or the PATH, or ends
# the script as skipped where there is none.
need_flexspin() {
  flexspin=${FLEXSPIN:-$(command -v flexspin || true)}
  if [ -z "$flexspin" ] || [ ! -x "$flexspin" ]; then
    skip "no flexspin (set FLEXSPIN or put it on the PATH)"
  fi
}
