#!/usr/bin/env bash
# Measures velmo against `wc -l` and `grep -c "'''"` on generated sources,
# and writes the table (results.md) and the plot (scaling.png) beside this
# script.
#   bench/run.sh [--smoke] [path/to/velmo]
# --smoke: small inputs, one run each, no targets checked, nothing written
# beside the script (for CI).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
smoke=0
if [ "${1:-}" = "--smoke" ]; then smoke=1; shift; fi
velmo=$(cd "$(dirname "${1:-$here/../build/velmo}")" && pwd)/$(basename "${1:-velmo}")
[ -x "$velmo" ] || { echo "no velmo at $velmo: build it first"; exit 1; }
out=$here/out
mkdir -p "$out"
cp "$here/../examples/VELMO.INI" "$out/VELMO.INI"

if [ "$smoke" = 1 ]; then
  runs=1
  realistic_sizes=(1 4)
  block_longs=(300 3000)
  worst_megabytes=2
else
  runs=5
  realistic_sizes=(10 100 1000)
  block_longs=(3000 30000)
  worst_megabytes=100
fi

# Inputs, made once and kept in bench/out/.
generate() {  # file, generate.py arguments...
  local file=$1
  shift
  [ -f "$out/$file" ] || python3 "$here/generate.py" "$@" "$out/$file"
}
inputs=()
for mb in "${realistic_sizes[@]}"; do
  generate "realistic_${mb}mb.spin2" realistic "$mb"
  inputs+=("realistic_${mb}mb.spin2")
done
# The same marks in ten small blocks and in one large block.
small=${block_longs[0]}
large=${block_longs[1]}
generate "block_${small}x10.spin2" block "$small" 10
generate "block_${large}x1.spin2" block "$large" 1
generate "longlines_${worst_megabytes}mb.spin2" longlines "$worst_megabytes"
generate "markers_${worst_megabytes}mb.spin2" markers "$worst_megabytes"
inputs+=("block_${small}x10.spin2" "block_${large}x1.spin2"
         "longlines_${worst_megabytes}mb.spin2" "markers_${worst_megabytes}mb.spin2")

seconds() {  # the best wall time of $runs runs of the command, in seconds
  local best=""
  for ((i = 0; i < runs; i++)); do
    local start=$EPOCHREALTIME
    "$@" >"$out/command.out" 2>&1
    local took
    took=$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.4f", b - a }')
    if [ -z "$best" ] || awk -v t="$took" -v b="$best" 'BEGIN { exit !(t < b) }'; then
      best=$took
    fi
  done
  echo "$best"
}
in_out() { (cd "$out" && "$@"); }
peak_kb() {
  if [ -x /usr/bin/time ]; then
    (cd "$out" && /usr/bin/time -f %M "$velmo" "$1" 2>&1 >/dev/null | tail -n 1)
  else
    echo "?"
  fi
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

declare -A velmo_s wc_s grep_s size_mb peak
for file in "${inputs[@]}"; do
  size_mb[$file]=$(awk -v s="$(stat -c %s "$out/$file")" 'BEGIN { printf "%.1f", s / 1e6 }')
  cat "$out/$file" >/dev/null  # read once so that every tool finds it cached
  velmo_s[$file]=$(seconds in_out "$velmo" "$file")
  wc_s[$file]=$(seconds wc -l "$out/$file")
  grep_s[$file]=$(seconds grep -c "'''" "$out/$file")
  peak[$file]=$(peak_kb "$file")
done

table=$out/results.md
{
  echo "| input | MB | velmo s | wc -l s | velmo/wc | grep -c s | velmo/grep | velmo MB/s | peak KB |"
  echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
  for file in "${inputs[@]}"; do
    printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "${file%.spin2}" \
      "${size_mb[$file]}" "${velmo_s[$file]}" "${wc_s[$file]}" \
      "$(ratio "${velmo_s[$file]}" "${wc_s[$file]}")" "${grep_s[$file]}" \
      "$(ratio "${velmo_s[$file]}" "${grep_s[$file]}")" \
      "$(ratio "${size_mb[$file]}" "${velmo_s[$file]}")" "${peak[$file]}"
  done
  echo
  echo "$(nproc) cores, $(date +%Y-%m-%d), best of $runs runs, files in the page cache."
} >"$table"
cat "$table"
[ "$smoke" = 1 ] && exit 0

# The targets.
echo
target() {  # description, awk condition over a and b, a, b
  if awk -v a="$3" -v b="$4" "BEGIN { exit !($2) }"; then
    echo "met:     $1"
  else
    echo "NOT MET: $1"
  fi
}
r100=realistic_100mb.spin2
r10=realistic_10mb.spin2
r1000=realistic_1000mb.spin2
target "100 MB: faster than grep -c ($(ratio "${velmo_s[$r100]}" "${grep_s[$r100]}")x)" \
  "a < b" "${velmo_s[$r100]}" "${grep_s[$r100]}"
target "100 MB: within 4x of wc -l ($(ratio "${velmo_s[$r100]}" "${wc_s[$r100]}")x)" \
  "a <= 4 * b" "${velmo_s[$r100]}" "${wc_s[$r100]}"
target "1 GB within 11x the 100 MB time ($(ratio "${velmo_s[$r1000]}" "${velmo_s[$r100]}")x)" \
  "a <= 11 * b" "${velmo_s[$r1000]}" "${velmo_s[$r100]}"
target "peak memory the same for 10 MB and 1 GB (${peak[$r10]} KB, ${peak[$r1000]} KB)" \
  "a <= 1.1 * b" "${peak[$r1000]}" "${peak[$r10]}"
target "one block of $large longs per mark within 1.2x of ten of $small ($(ratio "${velmo_s[block_${large}x1.spin2]}" "${velmo_s[block_${small}x10.spin2]}")x)" \
  "a <= 1.2 * b" "${velmo_s[block_${large}x1.spin2]}" "${velmo_s[block_${small}x10.spin2]}"

cp "$table" "$here/results.md"
if command -v gnuplot >/dev/null; then
  for mb in "${realistic_sizes[@]}"; do
    f=realistic_${mb}mb.spin2
    echo "${size_mb[$f]} ${velmo_s[$f]} ${wc_s[$f]} ${grep_s[$f]}"
  done >"$out/scaling.dat"
  gnuplot <<PLOT
set terminal png size 720,480
set output "$here/scaling.png"
set title "velmo on realistic sources, $(nproc) cores"
set xlabel "source size (MB)"
set ylabel "wall time (s)"
set logscale xy
set key top left
set grid
plot "$out/scaling.dat" using 1:2 with linespoints lw 2 title "velmo", \
     "$out/scaling.dat" using 1:3 with linespoints title "wc -l", \
     "$out/scaling.dat" using 1:4 with linespoints title "grep -c, SKIPF marker"
PLOT
  echo "plot: $here/scaling.png"
fi
