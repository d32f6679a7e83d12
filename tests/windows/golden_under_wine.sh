#!/usr/bin/env bash
# Runs every golden and --against case with the Windows build of velmo
# under wine.
# Windows ends console lines with CR LF; the console text is compared with
# those CRs removed and the working directory's Windows name made POSIX, the
# output files byte for byte.
# Usage: golden_under_wine.sh path/to/velmo.exe
set -u
exe=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
export WINEDEBUG=-all
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Wine names the working directory Z:\PATH\WITH\BACKSLASHES; the wrapper
# writes it back as the POSIX path, which the cases replace with <work>.
cat >"$scratch/velmo" <<WRAPPER
#!/usr/bin/env bash
wine "$exe" "\$@" >"$scratch/out.\$\$" 2>"$scratch/err.\$\$"
status=\$?
windows_cwd="Z:\$(pwd | sed 's|/|\\\\\\\\|g')"
posix_path() { tr -d '\r' | sed "s|\$windows_cwd|\$(pwd)|g"; }
posix_path <"$scratch/out.\$\$"
posix_path <"$scratch/err.\$\$" >&2
rm -f "$scratch/out.\$\$" "$scratch/err.\$\$"
exit \$status
WRAPPER
chmod +x "$scratch/velmo"

# The first run of wine sets up its prefix; keep that out of the cases.
(cd "$scratch" && wine "$exe" </dev/null >/dev/null 2>&1)

passed=0
failed=0
# The golden cases, and the --against cases, whose listing is read on
# threads of its own.
for kind in golden against; do
  for case_dir in "$here"/../$kind/*/; do
    [ -d "$case_dir/expected" ] || continue
    name=$(basename "$case_dir")
    if bash "$here/../$kind/run_case.sh" "$scratch/velmo" "$case_dir" >"$scratch/log" 2>&1; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      echo "FAIL $kind.$name (windows)"
      cat "$scratch/log"
    fi
  done
done
echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
