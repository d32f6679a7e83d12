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

# A slow run at a terminal shows its progress on standard error, erased
# before the summary; not under -q, and not when standard error is a file.
# The source is a pipe fed for about two seconds; -q must also never wait
# for a key after a stop.
fresh
result=$(cd "$work" && python3 - "$velmo" <<'PY'
import os, pty, subprocess, sys, time

velmo = sys.argv[1]
line = b"        mov     x, y            ' plain line of the source\r\n"

def run(words, stderr_to_file=False, feed=True):
    if feed:
        if os.path.exists("DEMO.SPIN2"):
            os.remove("DEMO.SPIN2")
        os.mkfifo("DEMO.SPIN2")
    master, slave = pty.openpty()
    err = open("err.txt", "wb") if stderr_to_file else slave
    child = subprocess.Popen([velmo] + words, stdin=slave, stdout=slave,
                             stderr=err, start_new_session=True)
    os.close(slave)
    if feed:
        with open("DEMO.SPIN2", "wb") as source:
            for _ in range(22):
                source.write(line * 4000)
                source.flush()
                time.sleep(0.1)
    seen = b""
    deadline = time.time() + 20
    while time.time() < deadline:
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
    status = child.wait(timeout=20)
    if stderr_to_file:
        err.close()
        seen += open("err.txt", "rb").read()
    return status, seen

status, seen = run(["demo"])
shown = b"velmo: DEMO.SPIN2 " in seen and b" MB read" in seen
erased = seen.find(b"\r\x1b[K") < seen.find(b"Warnings =") and b"\r\x1b[K" in seen
print("progress shown" if status == 0 and shown else "no progress: %r" % seen[-300:])
print("progress erased" if erased else "not erased: %r" % seen[-300:])
status, seen = run(["-q", "demo"])
print("quiet" if status == 0 and b"velmo:" not in seen else "not quiet: %r" % seen[-300:])
status, seen = run(["demo"], stderr_to_file=True)
print("none in a file" if status == 0 and b"velmo:" not in seen else "in a file: %r" % seen[-300:])
os.remove("VELMO.INI")
start = time.time()
status, seen = run(["-q", "demo"], feed=False)
waited = b"Hit any key" in seen or time.time() - start > 5
print("no key wait" if status == 2 and not waited else "waited: %r" % seen)
PY
)
check "progress at a terminal" "progress shown" "$(sed -n 1p <<<"$result")"
check "progress erased" "progress erased" "$(sed -n 2p <<<"$result")"
check "no progress under -q" "quiet" "$(sed -n 3p <<<"$result")"
check "no progress into a file" "none in a file" "$(sed -n 4p <<<"$result")"
check "-q waits for no key" "no key wait" "$(sed -n 5p <<<"$result")"
finish
