#!/usr/bin/env bash
# What the process meets from outside: closed standard streams, a replaced
# file's mode, and signals, one or several, in the middle of a run. Quick
# enough for every build.
source "$(dirname "$0")/lib.bash" "$1"

# A closed standard stream: no file of the run takes its descriptor, so the
# output holds what it holds with every stream open, and nothing meant for
# the console. Sources with and without error lines.
for source in good bad; do
  fresh
  if [ $source = good ]; then
    demo_source >"$work/DEMO.SPIN2"
  else
    printf "'A ''' a\r\n nop 'b\r\n'''\r\n" >"$work/DEMO.SPIN2"
  fi
  run_velmo demo
  want_status=$status
  mv "$work/DEMO.VLM" "$scratch/expected.vlm"
  for closed in '<&-' '>&-' '2>&-' '<&- >&-' '<&- 2>&-' '<&- >&- 2>&-'; do
    (cd "$work" && eval '"$velmo" demo </dev/null >/dev/null 2>&1 '"$closed")
    check "$source source, $closed: status" "$want_status" "$?"
    check "$source source, $closed: output as with the streams open" \
      "$(md5sum <"$scratch/expected.vlm")" "$(md5sum <"$work/DEMO.VLM")"
    rm -f "$work/DEMO.VLM"
    only_files "$source source, $closed" "$(printf 'DEMO.SPIN2\nVELMO.INI')"
  done
done

# A standard output closed at the start is no place for the data.
fresh
demo_source >"$work/DEMO.SPIN2"
for option in "-o -" "--listing=-"; do
  # shellcheck disable=SC2086 # the option's words
  (cd "$work" && "$velmo" $option demo </dev/null 2>"$scratch/err" >&-)
  check "$option, standard output closed: status" 2 "$?"
  check "$option, standard output closed: cause" "velmo: error: standard output is closed, and $option writes there" "$(tail -1 "$scratch/err")"
  only_files "$option, standard output closed" "$(printf 'DEMO.SPIN2\nVELMO.INI')"
done

# A reader that goes away (head) ends the run as it ends a filter: by
# SIGPIPE, with nothing said, the temporary files gone and the old output
# kept.
fresh
yes "$(printf "'P ''' a\r\n nop 'a\r\n'''\r")" | head -c 3000000 >"$work/DEMO.SPIN2"
echo "show.notes = 0" >"$work/VELMO.INI"  # the same name in every block
echo old >"$work/DEMO.VLM"
for option in "--listing=-" "-o -"; do
  # shellcheck disable=SC2086 # the option's words
  (cd "$work" && "$velmo" $option demo 2>"$scratch/err" </dev/null | head -3 >/dev/null
   echo "${PIPESTATUS[0]}" >"$scratch/status")
  check "$option, reader gone: status" 141 "$(cat "$scratch/status")"
  check "$option, reader gone: nothing said" "" "$(cat "$scratch/err")"
  check "$option, reader gone: old output kept" old "$(cat "$work/DEMO.VLM")"
  only_files "$option, reader gone" "$(printf 'DEMO.SPIN2\nDEMO.VLM\nVELMO.INI')"
done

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

# With a listing, a signal removes both files being written.
fresh
echo old >"$work/DEMO.VLM"
echo old >"$work/DEMO.VLL"
mkfifo "$work/DEMO.SPIN2"
(
  cd "$work"
  "$velmo" -l demo >"$scratch/out" 2>"$scratch/err" &
  pid=$!
  exec 3>DEMO.SPIN2
  many_blocks 2000 a >&3
  for _ in $(seq 50); do
    [ "$(ls -A | grep -c '^\.DEMO\.\(VLM\|VLL\)\.')" = 2 ] && break
    sleep 0.1
  done
  kill -s TERM "$pid"
  wait "$pid"
  echo $? >"$scratch/status"
  exec 3>&-
)
check "listing, SIGTERM: status" 143 "$(cat "$scratch/status")"
check "listing, SIGTERM: old output kept" old "$(cat "$work/DEMO.VLM")"
check "listing, SIGTERM: old listing kept" old "$(cat "$work/DEMO.VLL")"
only_files "listing, SIGTERM" "$(printf 'DEMO.SPIN2\nDEMO.VLL\nDEMO.VLM\nVELMO.INI')"

# Two signals close together (timeout signals the run, then its process
# group): the cleanup runs to its end once, whatever arrives during it.
# The source is read at full speed, so the run is busy when they come.
fresh
yes "$(printf "'''\r")" | head -c 30000000 >"$work/DEMO.SPIN2"
echo old >"$work/DEMO.VLM"
twice() {  # how, signal
  case $1 in
    timeout) timeout --preserve-status -s "$2" 0.05 "$velmo" -q demo ;;
    then-int)
      set -m  # job control: a background job keeps SIGINT
      "$velmo" -q demo &
      local pid=$!
      sleep 0.05
      kill -s TERM "$pid"
      kill -s INT "$pid"
      wait "$pid"
      ;;
  esac
}
for row in "timeout TERM 143" "timeout INT 130" "then-int TERM 143"; do
  read -r how signal want <<<"$row"
  for round in $(seq 20); do
    (cd "$work" && twice "$how" "$signal" 2>/dev/null)
    got=$?
    # Both signals may wait when the run is next scheduled, and the lower
    # one, INT, is taken first. A run that ended before the signals came
    # proves nothing: say so.
    [ "$how" = then-int ] && [ "$got" = 130 ] && got=$want
    check "$how $signal $round: ended by the signal" "$want" "$got"
    check "$how $signal $round: old output kept" old "$(cat "$work/DEMO.VLM")"
    only_files "$how $signal $round" "$(printf 'DEMO.SPIN2\nDEMO.VLM\nVELMO.INI')"
    rm -f "$work"/.DEMO.VLM.*  # each round on its own
  done
done

finish
