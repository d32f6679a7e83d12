#!/usr/bin/env bash
# The marks of a listing on standard output are coloured at a terminal,
# unless NO_COLOR is set to anything but the empty text; piped, and in a
# listing file, never. Runs velmo under a pseudo-terminal (Python's pty).
source "$(dirname "$0")/lib.bash" "$1"
if ! command -v python3 >/dev/null; then
  echo "skipped: no python3 to drive a pseudo-terminal"
  exit 77
fi
fresh
demo_source >"$work/DEMO.SPIN2"

at_terminal() {  # words: what velmo writes at a terminal, CR LF as LF
  (cd "$work" && python3 - "$velmo" "$@" <<'PY'
import os, pty, subprocess, sys

master, slave = pty.openpty()
child = subprocess.Popen(sys.argv[1:], stdin=subprocess.DEVNULL,
                         stdout=slave, stderr=slave)
os.close(slave)
seen = b""
while True:
    try:
        chunk = os.read(master, 4096)
    except OSError:
        break
    if not chunk:
        break
    seen += chunk
child.wait(timeout=10)
sys.stdout.buffer.write(seen.replace(b"\r\n", b"\n"))
PY
  )
}

green_x=$'\e[32mx\e[0m'
dim_dot=$'\e[2m.\e[0m'
coloured=$(unset NO_COLOR; at_terminal --listing=- demo)
check "a terminal shows coloured marks" 1 \
  "$(grep -c -F "   6  $dim_dot$green_x$green_x" <<<"$coloured")"
check "and no names or counts" 0 "$(grep -c '^Input  file\|^Errors =' <<<"$coloured")"
plain=$(NO_COLOR=1 at_terminal --listing=- demo)
check "NO_COLOR=1 keeps colour off" 0 "$(grep -c $'\e' <<<"$plain")"
check "the same listing, less its colour" \
  "$(sed $'s/\e\\[[0-9]*m//g' <<<"$coloured")" "$plain"
empty=$(NO_COLOR= at_terminal --listing=- demo)
check "an empty NO_COLOR is unset" "$coloured" "$empty"

(unset NO_COLOR; at_terminal -l demo >/dev/null)
check "a listing file holds no colour" 0 "$(grep -c $'\e' "$work/DEMO.VLL")"
run_velmo --listing=- demo
check "piped, no colour" 0 "$(grep -c $'\e' <<<"$out")"
check "piped, the listing file's bytes" "$(cat "$work/DEMO.VLL")" "$out"
finish
