#!/usr/bin/env bash
# The README quotes the example's console text and output file: both must be
# what velmo prints and writes for examples/ today.
set -u
velmo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$top/examples/VELMO.INI" "$top/examples/DEMO.SPIN2" "$work/"
(cd "$work" && "$velmo" demo >"$work/console") || { echo "velmo failed"; exit 1; }

# The fenced block that follows the marker comment, and the one that
# follows "velmo demo` shows".
quoted() {
  awk -v start="$1" '
    index($0, start) { armed = 1; next }
    armed && /^```/ { if (inside) exit; inside = 1; next }
    inside { print }
  ' "$top/README.md"
}
quoted '<!-- example output' >"$work/quoted_output"
quoted '`velmo demo` shows' >"$work/quoted_console"
tr -d '\r' <"$work/DEMO.VLM" >"$work/output"

status=0
if ! diff -u "$work/quoted_output" "$work/output"; then
  echo "README's example output differs from DEMO.VLM"
  status=1
fi
if ! diff -u "$work/quoted_console" "$work/console"; then
  echo "README's console text differs from velmo's"
  status=1
fi
# The output file itself ends every line with CR LF.
if [ "$(grep -c $'\r$' "$work/DEMO.VLM")" != "$(wc -l <"$work/DEMO.VLM")" ]; then
  echo "DEMO.VLM has a line without CR LF"
  status=1
fi
exit $status
