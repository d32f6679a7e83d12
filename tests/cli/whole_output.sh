#!/usr/bin/env bash
# The output is whole or absent: stops, signals, full disks and concurrent
# runs never leave a partial or mixed file under the output name, and the
# status tells a build what happened.
source "$(dirname "$0")/lib.bash" "$1"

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

# A relative link is read from its own directory, also when it leads into
# another one.
fresh
mkdir "$work/src" "$work/out"
demo_source >"$work/src/DEMO.SPIN2"
echo old >"$work/out/real.vlm"
ln -s ../out/real.vlm "$work/src/DEMO.VLM"
run_velmo src/demo
check "link into another directory: status" 0 "$status"
check "link into another directory: still a link" ../out/real.vlm "$(readlink "$work/src/DEMO.VLM")"
check "link into another directory: target replaced" yes "$(grep -q '^PathA_' "$work/out/real.vlm" && echo yes)"
check "link into another directory: nothing beside the target" real.vlm "$(ls -A "$work/out")"
check "link into another directory: nothing beside the link" "$(printf 'DEMO.SPIN2\nDEMO.VLM')" "$(ls -A "$work/src")"

# A signal ignored when the run starts stays ignored (nohup, or a shell's
# trap ''): it does not end the run.
fresh
mkfifo "$work/DEMO.SPIN2"
(
  cd "$work"
  (trap '' HUP && exec "$velmo" demo >"$scratch/out" 2>"$scratch/err") &
  pid=$!
  exec 3>DEMO.SPIN2
  many_blocks 200 a >&3
  for _ in $(seq 50); do ls -A | grep -q '^\.DEMO\.VLM\.' && break; sleep 0.1; done
  kill -s HUP "$pid"
  many_blocks 200 a >&3
  exec 3>&-
  wait "$pid"
  echo $? >"$scratch/status"
)
check "ignored SIGHUP: status" 0 "$(cat "$scratch/status")"
check "ignored SIGHUP: output written" 400 "$(grep -c $'^P[0-9]*_\t' "$work/DEMO.VLM")"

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
