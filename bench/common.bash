# The start the benchmark scripts share: the options, the velmo to time,
# the folder of inputs with the example's settings, and the realistic
# source of $megabytes MB, generated once. Sets $here, $smoke, $velmo, $out
# and, after realistic_source, $name; gives seconds and median.
#   source common.bash "$@"   (takes --smoke and the velmo's path)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
smoke=0
if [ "${1:-}" = --smoke ]; then smoke=1; shift; fi
velmo=$(cd "$(dirname "${1:-$here/../build/velmo}")" && pwd)/$(basename "${1:-velmo}")
[ -x "$velmo" ] || { echo "no velmo at $velmo: build it first"; exit 1; }
out=$here/out
mkdir -p "$out"
cp "$here/../examples/VELMO.INI" "$out/VELMO.INI"

realistic_source() {
  name=realistic_${megabytes}mb
  [ -f "$out/$name.spin2" ] ||
    python3 "$here/generate.py" realistic "$megabytes" "$out/$name.spin2"
}

seconds() {  # the wall time of one run of velmo with the given words
  local start=$EPOCHREALTIME
  (cd "$out" && "$velmo" "$@" >/dev/null 2>&1) || true
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.5f\n", b - a }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
