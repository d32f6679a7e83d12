#!/usr/bin/env bash
# Measures velmo against `wc -l` and `grep -c "'''"` on generated sources and
# on the 1 KB example, and writes the table with the targets (at the top of
# results.md) and the plot (scaling.png) beside this script.
#   bench/run.sh [--smoke] [--reference OLD_VELMO] [path/to/velmo]
# --smoke: small inputs, few runs, no targets checked, nothing written beside
# the script (for CI). --reference: also check that velmo writes the same
# bytes as OLD_VELMO on every input (output file, console, status, and the
# listing), with the notes on and off and with -l and without.
# The tools run in turn, velmo, velmo with show.notes = 0, wc, grep, velmo
# ..., so that a drift of the machine's speed touches them alike; the table
# gives the median of each.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
smoke=0
reference=""
while [ $# -gt 0 ]; do
  case $1 in
    --smoke) smoke=1; shift ;;
    --reference) reference=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
    *) break ;;
  esac
done
velmo=$(cd "$(dirname "${1:-$here/../build/velmo}")" && pwd)/$(basename "${1:-velmo}")
[ -x "$velmo" ] || { echo "no velmo at $velmo: build it first"; exit 1; }
out=$here/out
mkdir -p "$out"
cp "$here/../examples/VELMO.INI" "$out/VELMO.INI"
cp "$here/../examples/DEMO.SPIN2" "$out/example.spin2"
# The same settings with the notes off, for the cost of the notes.
quiet=$out/notes_off
mkdir -p "$quiet"
sed 's/^show.notes = .*/show.notes = 0/' "$out/VELMO.INI" >"$quiet/VELMO.INI"

if [ "$smoke" = 1 ]; then
  runs=1
  small_runs=3
  realistic_sizes=(1 4)
  heavy_megabytes=2
  dense_megabytes=2
  block_longs=(300 3000)
  worst_megabytes=2
else
  runs=7
  small_runs=41
  realistic_sizes=(10 100 1000)
  heavy_megabytes=100
  dense_megabytes=100
  block_longs=(3000 30000)
  worst_megabytes=100
fi

# Inputs, made once and kept in bench/out/.
generate() {  # file, generate.py arguments...
  local file=$1
  shift
  [ -f "$out/$file" ] || python3 "$here/generate.py" "$@" "$out/$file"
}
inputs=(example.spin2)
for mb in "${realistic_sizes[@]}"; do
  generate "realistic_${mb}mb.spin2" realistic "$mb"
  inputs+=("realistic_${mb}mb.spin2")
done
generate "heavy_${heavy_megabytes}mb.spin2" heavy "$heavy_megabytes"
generate "dense_${dense_megabytes}mb.spin2" dense "$dense_megabytes"
generate "hostile_${dense_megabytes}mb.spin2" hostile "$dense_megabytes"
# The realistic source with no marker byte at all: the cost of the scan.
mid=${realistic_sizes[1]}
plain=plain_${mid}mb.spin2
[ -f "$out/$plain" ] || tr "'" '"' <"$out/realistic_${mid}mb.spin2" >"$out/$plain"
# The same marks in ten small blocks and in one large block.
small=${block_longs[0]}
large=${block_longs[1]}
generate "block_${small}x10.spin2" block "$small" 10
generate "block_${large}x1.spin2" block "$large" 1
generate "longlines_${worst_megabytes}mb.spin2" longlines "$worst_megabytes"
generate "markers_${worst_megabytes}mb.spin2" markers "$worst_megabytes"
inputs+=("heavy_${heavy_megabytes}mb.spin2" "dense_${dense_megabytes}mb.spin2"
         "hostile_${dense_megabytes}mb.spin2" "$plain" "block_${small}x10.spin2"
         "block_${large}x1.spin2" "longlines_${worst_megabytes}mb.spin2"
         "markers_${worst_megabytes}mb.spin2")

seconds() {  # the wall time of one run of the command, in seconds
  local start=$EPOCHREALTIME
  "$@" >"$out/command.out" 2>&1 || true
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.5f\n", b - a }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
in_out() { (cd "$out" && "$@"); }
in_quiet() { (cd "$quiet" && "$@"); }
peak_kb() {
  if [ -x /usr/bin/time ]; then
    # velmo's status (1 for sources with errors) is not the measure's.
    (cd "$out" && { /usr/bin/time -f %M "$velmo" "$1" 2>&1 >/dev/null || true; } | tail -n 1)
  else
    echo "?"
  fi
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

# The same bytes as the reference, on every input.
differences=0
same_as_reference() {  # directory, input, label, [-l]
  local dir=$1 name=${2%.spin2} upper listing=${4:-}
  upper=$(tr a-z A-Z <<<"$name")
  local status
  status=0
  (cd "$dir" && "$reference" $listing "$name") >"$out/ref.out" 2>"$out/ref.err" || status=$?
  echo "$status" >>"$out/ref.out"
  mv "$dir/$upper.VLM" "$out/ref.vlm"
  : >"$out/ref.lst"
  [ -z "$listing" ] || mv "$dir/$upper.LST" "$out/ref.lst"
  status=0
  (cd "$dir" && "$velmo" $listing "$name") >"$out/new.out" 2>"$out/new.err" || status=$?
  echo "$status" >>"$out/new.out"
  : >"$out/new.lst"
  [ -z "$listing" ] || mv "$dir/$upper.LST" "$out/new.lst"
  if cmp -s "$out/ref.vlm" "$dir/$upper.VLM" && cmp -s "$out/ref.out" "$out/new.out" &&
    cmp -s "$out/ref.err" "$out/new.err" && cmp -s "$out/ref.lst" "$out/new.lst"; then
    echo "same bytes: $2${3:-}"
  else
    echo "DIFFERENT:  $2${3:-}"
    differences=$((differences + 1)) || true
  fi
}

declare -A velmo_s quiet_s wc_s grep_s size_mb peak
for file in "${inputs[@]}"; do
  ln -sf "../$file" "$quiet/$file"
  size_mb[$file]=$(awk -v s="$(stat -c %s "$out/$file")" 'BEGIN { printf "%.3f", s / 1e6 }')
  cat "$out/$file" >/dev/null  # read once so that every tool finds it cached
  n=$runs
  [ "$file" = example.spin2 ] && n=$small_runs
  : >"$out/velmo.times" && : >"$out/quiet.times"
  : >"$out/wc.times" && : >"$out/grep.times"
  for ((i = 0; i < n; i++)); do
    seconds in_out "$velmo" "${file%.spin2}" >>"$out/velmo.times"
    seconds in_quiet "$velmo" "${file%.spin2}" >>"$out/quiet.times"
    seconds wc -l "$out/$file" >>"$out/wc.times"
    seconds grep -c "'''" "$out/$file" >>"$out/grep.times"
  done
  velmo_s[$file]=$(median <"$out/velmo.times")
  quiet_s[$file]=$(median <"$out/quiet.times")
  wc_s[$file]=$(median <"$out/wc.times")
  grep_s[$file]=$(median <"$out/grep.times")
  peak[$file]=$(peak_kb "${file%.spin2}")
  if [ -n "$reference" ]; then
    same_as_reference "$out" "$file"
    same_as_reference "$quiet" "$file" " (notes off)"
    same_as_reference "$out" "$file" " (-l)" -l
    same_as_reference "$quiet" "$file" " (notes off, -l)" -l
  fi
done

table=$out/results.md
{
  echo "| input | MB | velmo s | notes off s | on/off | wc -l s | velmo/wc | grep -c s | velmo/grep | velmo MB/s | peak KB |"
  echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
  for file in "${inputs[@]}"; do
    printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "${file%.spin2}" \
      "${size_mb[$file]}" "${velmo_s[$file]}" "${quiet_s[$file]}" \
      "$(ratio "${velmo_s[$file]}" "${quiet_s[$file]}")" "${wc_s[$file]}" \
      "$(ratio "${velmo_s[$file]}" "${wc_s[$file]}")" "${grep_s[$file]}" \
      "$(ratio "${velmo_s[$file]}" "${grep_s[$file]}")" \
      "$(ratio "${size_mb[$file]}" "${velmo_s[$file]}")" "${peak[$file]}"
  done
  echo
  model=$(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo 2>/dev/null || echo "?")
  echo "$model, $(nproc) cores, $(date +%Y-%m-%d); medians of $runs runs ($small_runs for the example), the four in turn, files in the page cache."
} >"$table"
cat "$table"
if [ -n "$reference" ] && [ "$differences" -gt 0 ]; then
  echo "$differences inputs give other bytes than the reference"
  exit 1
fi
[ "$smoke" = 1 ] && exit 0

# The targets.
echo
target() {  # description, awk condition over a and b, a, b
  if awk -v a="$3" -v b="$4" "BEGIN { exit !($2) }"; then
    echo "met:     $1"
  else
    echo "NOT MET: $1"
  fi | tee -a "$out/targets"
}
: >"$out/targets"
r10=realistic_10mb.spin2
r100=realistic_100mb.spin2
r1000=realistic_1000mb.spin2
h100=heavy_100mb.spin2
d100=dense_100mb.spin2
x100=hostile_100mb.spin2
ex=example.spin2
target "dense 100 MB: within 6x of wc -l ($(ratio "${velmo_s[$d100]}" "${wc_s[$d100]}")x)" \
  "a <= 6 * b" "${velmo_s[$d100]}" "${wc_s[$d100]}"
target "dense 100 MB: within 1.2x of grep -c ($(ratio "${velmo_s[$d100]}" "${grep_s[$d100]}")x)" \
  "a <= 1.2 * b" "${velmo_s[$d100]}" "${grep_s[$d100]}"
target "hostile 100 MB: within 8x of wc -l ($(ratio "${velmo_s[$x100]}" "${wc_s[$x100]}")x)" \
  "a <= 8 * b" "${velmo_s[$x100]}" "${wc_s[$x100]}"
target "realistic 100 MB: no slower than grep -c ($(ratio "${velmo_s[$r100]}" "${grep_s[$r100]}")x)" \
  "a <= b" "${velmo_s[$r100]}" "${grep_s[$r100]}"
target "realistic 100 MB: within 4x of wc -l ($(ratio "${velmo_s[$r100]}" "${wc_s[$r100]}")x)" \
  "a <= 4 * b" "${velmo_s[$r100]}" "${wc_s[$r100]}"
target "heavy 100 MB: within 8x of wc -l ($(ratio "${velmo_s[$h100]}" "${wc_s[$h100]}")x)" \
  "a <= 8 * b" "${velmo_s[$h100]}" "${wc_s[$h100]}"
target "1 GB within 11x the 100 MB time ($(ratio "${velmo_s[$r1000]}" "${velmo_s[$r100]}")x)" \
  "a <= 11 * b" "${velmo_s[$r1000]}" "${velmo_s[$r100]}"
target "peak memory for 1 GB within 1 MB of 10 MB (${peak[$r10]} KB, ${peak[$r1000]} KB)" \
  "a <= b + 1024" "${peak[$r1000]}" "${peak[$r10]}"
target "the 1 KB example within 1.2x of wc -l ($(ratio "${velmo_s[$ex]}" "${wc_s[$ex]}")x)" \
  "a <= 1.2 * b" "${velmo_s[$ex]}" "${wc_s[$ex]}"
target "one block of $large longs per mark within 1.2x of ten of $small ($(ratio "${velmo_s[block_${large}x1.spin2]}" "${velmo_s[block_${small}x10.spin2]}")x)" \
  "a <= 1.2 * b" "${velmo_s[block_${large}x1.spin2]}" "${velmo_s[block_${small}x10.spin2]}"

for file in "${inputs[@]}"; do
  target "${file%.spin2}: notes on within 1.1x of notes off ($(ratio "${velmo_s[$file]}" "${quiet_s[$file]}")x)" \
    "a <= 1.1 * b" "${velmo_s[$file]}" "${quiet_s[$file]}"
done

# The latest table and targets replace the top of results.md; the record
# of earlier runs, from its "## Earlier" heading on, stays.
earlier=$(sed -n '/^## Earlier/,$p' "$here/results.md" 2>/dev/null || true)
{
  echo "# Benchmark results"
  echo
  echo "## Latest run"
  echo
  cat "$table"
  echo
  sed 's/^/    /' "$out/targets"
  if [ -n "$earlier" ]; then
    echo
    echo "$earlier"
  fi
} >"$here/results.md"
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
