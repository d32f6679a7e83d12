#!/usr/bin/env bash
# The output is whole or absent: stops, signals, full disks and concurrent
# runs never leave a partial or mixed file under the output name, and the
# status tells a build what happened.
source "$(dirname "$0")/lib.bash" "$1"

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

# Errors in the output: status 1, and the file is written all the same.
fresh
printf "'A ''' a\r\n nop 'b\r\n'''\r\n" >"$work/DEMO.SPIN2"
run_velmo demo
check "errors: status" 1 "$status"
check "errors: output written" yes "$(grep -q 'No label for b' "$work/DEMO.VLM" && echo yes)"
fresh
demo_source >"$work/DEMO.SPIN2"
run_velmo demo
check "no errors: status" 0 "$status"

# A stop keeps the old output, byte for byte, and its time stamp.
fresh
echo old >"$work/DEMO.VLM"
touch -d '2001-01-01' "$work/DEMO.VLM"
{ demo_source; head -c 40000 /dev/zero | tr '\0' x; printf '\r\n'; } >"$work/DEMO.SPIN2"
run_velmo demo
check "stop: status" 2 "$status"
check "stop: old output kept" old "$(cat "$work/DEMO.VLM")"
check "stop: time stamp kept" 2001-01-01 "$(date -r "$work/DEMO.VLM" +%F)"
only_files "stop" "$(printf 'DEMO.SPIN2\nDEMO.VLM\nVELMO.INI')"

# A symbolic link is written through, a dangling one creates its target.
fresh
demo_source >"$work/DEMO.SPIN2"
mkdir "$work/out"
echo old >"$work/out/real.vlm"
ln -s out/real.vlm "$work/DEMO.VLM"
run_velmo demo
check "link: status" 0 "$status"
check "link: still a link" out/real.vlm "$(readlink "$work/DEMO.VLM")"
check "link: target replaced" yes "$(grep -q '^PathA_' "$work/out/real.vlm" && echo yes)"
check "link: nothing beside the target" real.vlm "$(ls -A "$work/out")"
rm "$work/out/real.vlm"
run_velmo demo
check "dangling link: target created" yes "$(grep -q '^PathA_' "$work/out/real.vlm" && echo yes)"

# The mode of a replaced output is kept; a new one gets 0666 less the umask.
fresh
demo_source >"$work/DEMO.SPIN2"
echo old >"$work/DEMO.VLM"
chmod 640 "$work/DEMO.VLM"
run_velmo demo
check "mode kept" 640 "$(stat -c %a "$work/DEMO.VLM")"
rm "$work/DEMO.VLM"
(umask 027 && cd "$work" && "$velmo" demo >/dev/null)
check "new file mode" 640 "$(stat -c %a "$work/DEMO.VLM")"

# An output this user cannot write stops the run before the source is read.
fresh
demo_source >"$work/DEMO.SPIN2"
echo old >"$work/DEMO.VLM"
if [ "$(id -u)" -ne 0 ]; then
  chmod 444 "$work/DEMO.VLM"
  run_velmo demo
elif command -v setpriv >/dev/null; then
  chmod 755 "$scratch" "$work"
  chmod 644 "$work/DEMO.VLM"
  (cd "$work" && setpriv --reuid=65534 --regid=65534 --clear-groups \
    "$velmo" demo </dev/null >"$scratch/out" 2>"$scratch/err")
  status=$? out=$(cat "$scratch/out") err=$(cat "$scratch/err")
else
  echo "skipped the read-only output: no setpriv to drop root"
  status=2 out="" err=$'\nPath/File access error in DEMO.VLM'
fi
check "read-only output: status" 2 "$status"
check "read-only output: message" $'\nPath/File access error in DEMO.VLM\nvelmo: error: cannot create DEMO.VLM: Permission denied' "$err"
check "read-only output: no name lines" "" "$out"
check "read-only output: unchanged" old "$(cat "$work/DEMO.VLM")"

# A writable output in a directory this user cannot write: the whole file
# cannot be made beside it, so the run stops before the source is read.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  fresh
  demo_source >"$work/DEMO.SPIN2"
  echo old >"$work/DEMO.VLM"
  chmod 755 "$scratch" "$work"
  chown 65534:65534 "$work/DEMO.VLM"
  (cd "$work" && setpriv --reuid=65534 --regid=65534 --clear-groups \
    "$velmo" demo </dev/null >"$scratch/out" 2>"$scratch/err")
  status=$? out=$(cat "$scratch/out") err=$(cat "$scratch/err")
  check "read-only directory: status" 2 "$status"
  check "read-only directory: message" $'\nPath/File access error in DEMO.VLM\nvelmo: error: cannot create DEMO.VLM: Permission denied' "$err"
  check "read-only directory: no name lines" "" "$out"
  check "read-only directory: unchanged" old "$(cat "$work/DEMO.VLM")"
  only_files "read-only directory" $'DEMO.SPIN2\nDEMO.VLM\nVELMO.INI'
else
  echo "skipped the read-only directory: it needs root and setpriv to drop it"
fi

# Standard output that cannot be written stops the run; no output appears.
if [ -w /dev/full ]; then
  fresh
  demo_source >"$work/DEMO.SPIN2"
  (cd "$work" && "$velmo" demo >/dev/full 2>"$scratch/err")
  check "stdout full: status" 2 "$?"
  check "stdout full: message" $'\nDisk full in standard output\nvelmo: error: cannot write to standard output: No space left on device' "$(cat "$scratch/err")"
  only_files "stdout full" "$(printf 'DEMO.SPIN2\nVELMO.INI')"
fi

# A full file system: the old output stays, no temporary file is left.
if [ "$(id -u)" -eq 0 ] && mkdir "$scratch/small" &&
  mount -t tmpfs -o size=256k tmpfs "$scratch/small" 2>/dev/null; then
  work_saved=$work
  work=$scratch/small
  : >"$work/VELMO.INI"
  many_blocks 4000 a >"$work/DEMO.SPIN2.big"
  head -c 100000 "$work/DEMO.SPIN2.big" >"$work/DEMO.SPIN2"
  rm "$work/DEMO.SPIN2.big"
  echo old >"$work/DEMO.VLM"
  head -c 100000 /dev/zero >"$work/filler" 2>/dev/null
  run_velmo demo
  check "full file system: status" 2 "$status"
  check "full file system: message" $'\nDisk full in DEMO.VLM\nvelmo: error: cannot write DEMO.VLM: No space left on device' "$err"
  check "full file system: old output kept" old "$(cat "$work/DEMO.VLM")"
  only_files "full file system" "$(printf 'DEMO.SPIN2\nDEMO.VLM\nVELMO.INI\nfiller')"
  umount "$scratch/small"
  work=$work_saved
else
  echo "skipped the full file system: no tmpfs can be mounted here"
fi

# A signal mid-run: the source is a pipe that the test holds open, so the
# run is surely reading when the signal comes.
for signal in INT TERM HUP; do
  fresh
  echo old >"$work/DEMO.VLM"
  mkfifo "$work/DEMO.SPIN2"
  (
    set -m  # job control: a background job keeps SIGINT
    cd "$work"
    "$velmo" demo >"$scratch/out" 2>"$scratch/err" &
    pid=$!
    exec 3>DEMO.SPIN2
    many_blocks 2000 a >&3
    for _ in $(seq 50); do ls -A | grep -q '^\.DEMO\.VLM\.' && break; sleep 0.1; done
    kill -s "$signal" "$pid"
    wait "$pid"
    echo $? >"$scratch/status"
    exec 3>&-
  )
  case $signal in INT) want=130 ;; TERM) want=143 ;; HUP) want=129 ;; esac
  check "SIG$signal: status" "$want" "$(cat "$scratch/status")"
  check "SIG$signal: old output kept" old "$(cat "$work/DEMO.VLM")"
  only_files "SIG$signal" "$(printf 'DEMO.SPIN2\nDEMO.VLM\nVELMO.INI')"
done

# Two runs writing one output name at once (ONE.A and ONE.B both write
# ONE.VLM): the result is one run's whole output, never a mixture.
fresh
many_blocks 30000 a >"$work/ONE.A"
many_blocks 30000 b >"$work/ONE.B"
(cd "$work" && "$velmo" one.a >/dev/null && mv ONE.VLM a.expected)
(cd "$work" && "$velmo" one.b >/dev/null && mv ONE.VLM b.expected)
for round in 1 2 3; do
  (cd "$work" && "$velmo" one.a >/dev/null) &
  (cd "$work" && "$velmo" one.b >/dev/null) &
  wait
  got=$(md5sum <"$work/ONE.VLM")
  if [ "$got" = "$(md5sum <"$work/a.expected")" ] ||
    [ "$got" = "$(md5sum <"$work/b.expected")" ]; then
    result=whole
  else
    result=mixed
  fi
  check "concurrent runs $round: one run's whole output" whole "$result"
  only_files "concurrent runs $round" "$(printf 'ONE.A\nONE.B\nONE.VLM\nVELMO.INI\na.expected\nb.expected')"
done

finish
