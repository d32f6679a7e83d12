#!/usr/bin/env bash
# At a terminal a stopped run waits for a key with echo off; a signal
# during that wait must give the terminal back as it was. Runs velmo under
# a pseudo-terminal (Python's pty module).
source "$(dirname "$0")/lib.bash" "$1"
if ! command -v python3 >/dev/null; then
  echo "skipped: no python3 to drive a pseudo-terminal"
  exit 77
fi

rm -f "$work/VELMO.INI"  # the run stops at once and waits for a key
result=$(cd "$work" && python3 - "$velmo" <<'PY'
import os, pty, signal, subprocess, sys, termios, time

master, slave = pty.openpty()
before = termios.tcgetattr(slave)
child = subprocess.Popen([sys.argv[1]], stdin=slave, stdout=slave,
                         stderr=slave, start_new_session=True)
seen = b""
deadline = time.time() + 10
while b"Hit any key" not in seen and time.time() < deadline:
    seen += os.read(master, 1024)
# Wait until the key wait has turned echo off.
while termios.tcgetattr(slave)[3] & termios.ECHO and time.time() < deadline:
    time.sleep(0.01)
raw = not termios.tcgetattr(slave)[3] & termios.ECHO
child.send_signal(signal.SIGTERM)
status = child.wait(timeout=10)
after = termios.tcgetattr(slave)
print("raw during the wait" if raw else "echo stayed on")
print("ended by SIGTERM" if status == -signal.SIGTERM else "status %d" % status)
print("mode restored" if after == before else "mode changed")
PY
)
check "key wait" "raw during the wait" "$(sed -n 1p <<<"$result")"
check "signal" "ended by SIGTERM" "$(sed -n 2p <<<"$result")"
check "terminal" "mode restored" "$(sed -n 3p <<<"$result")"

# Standard input a terminal but standard output a pipe: no one may be there
# to press a key, so the stopped run ends without waiting for one.
result=$(cd "$work" && python3 - "$velmo" <<'PY'
import os, pty, subprocess, sys

master, slave = pty.openpty()
try:
    run = subprocess.run([sys.argv[1]], stdin=slave, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, timeout=5)
    print("ended with status %d" % run.returncode)
    print("asked for a key" if b"Hit any key" in run.stderr else "no key wait")
except subprocess.TimeoutExpired:
    print("waited for a key")
PY
)
check "stdout a pipe: status" "ended with status 2" "$(sed -n 1p <<<"$result")"
check "stdout a pipe: prompt" "no key wait" "$(sed -n 2p <<<"$result")"
finish
