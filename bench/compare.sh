#!/usr/bin/env bash
# Builds of velmo in turn on the shapes whose targets are ratios: each round
# runs wc -l, grep -c, then each build with the notes on, off and with -l,
# so that a drift of the machine's speed falls on all alike. Prints a
# markdown table of medians and the ratios the targets name.
#   bench/compare.sh [--runs N] [--megabytes MB] LABEL=VELMO LABEL=VELMO...
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
runs=21
megabytes=100
usage="usage: compare.sh [--runs N] [--megabytes MB] LABEL=VELMO LABEL=VELMO..."
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --megabytes) megabytes=$2; shift 2 ;;
    *=*) break ;;
    *) echo "$usage"; exit 2 ;;
  esac
done
[ $# -ge 2 ] || { echo "$usage"; exit 2; }
builds=()
labels=()
for pair in "$@"; do
  path=${pair#*=}
  [ -x "$path" ] || { echo "no velmo at $path"; exit 2; }
  labels+=("${pair%%=*}")
  builds+=("$(cd "$(dirname "$path")" && pwd)/$(basename "$path")")
done
out=$here/out
quiet=$out/notes_off
mkdir -p "$quiet"
cp "$here/../examples/VELMO.INI" "$out/VELMO.INI"
cp "$here/../examples/DEMO.SPIN2" "$out/example.spin2"
sed 's/^show.notes = .*/show.notes = 0/' "$out/VELMO.INI" >"$quiet/VELMO.INI"

inputs=(example.spin2)
for shape in realistic dense hostile; do
  file=${shape}_${megabytes}mb.spin2
  [ -f "$out/$file" ] || python3 "$here/generate.py" "$shape" "$megabytes" "$out/$file"
  inputs+=("$file")
done

seconds() {  # the wall time of one run of the command, in seconds
  local start=$EPOCHREALTIME
  # Not to /dev/null: grep then stops at the first match.
  "$@" >"$out/command.out" 2>&1 || true
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.5f\n", b - a }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

declare -A times
for file in "${inputs[@]}"; do
  n=$runs
  [ "$file" = example.spin2 ] && n=$((runs * 5))
  name=${file%.spin2}
  for ((i = 0; i < n; i++)); do
    times[$file,wc]+="$(cd "$out" && seconds wc -l "$file") "
    times[$file,grep]+="$(cd "$out" && seconds grep -c "'''" "$file") "
    for b in "${!builds[@]}"; do
      times[$file,$b,on]+="$(cd "$out" && seconds "${builds[$b]}" -q "$name") "
      times[$file,$b,off]+="$(cd "$quiet" && seconds "${builds[$b]}" -q "../$name") "
      times[$file,$b,l]+="$(cd "$out" && seconds "${builds[$b]}" -q -l "$name") "
    done
  done
done

m() { tr ' ' '\n' <<<"${times[$1]}" | grep . | median; }
echo "| input | wc -l s | grep -c s | build | velmo s | / wc -l | / grep -c | notes off s | on/off | -l s | -l/without |"
echo "|---|---:|---:|---|---:|---:|---:|---:|---:|---:|---:|"
for file in "${inputs[@]}"; do
  wc=$(m "$file,wc")
  gr=$(m "$file,grep")
  for b in "${!builds[@]}"; do
    on=$(m "$file,$b,on")
    off=$(m "$file,$b,off")
    l=$(m "$file,$b,l")
    if [ "$b" = 0 ]; then first="| ${file%.spin2} | $wc | $gr"; else first="|  |  | "; fi
    echo "$first | ${labels[$b]} | $on | $(ratio "$on" "$wc") | $(ratio "$on" "$gr") | $off | $(ratio "$on" "$off") | $l | $(ratio "$l" "$on") |"
  done
done
echo
echo "$(nproc) cores, $(date -u '+%Y-%m-%d %H:%M UTC'), load $(cut -d' ' -f1-3 /proc/loadavg); medians of $runs runs ($((runs * 5)) for the example), in turn, files in the page cache."
