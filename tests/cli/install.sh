#!/usr/bin/env bash
# Installs into a temporary prefix and runs the installed velmo on the
# installed example. (packages.sh and lint_package.sh build the packages.)
# Arguments: velmo, cmake, cpack, the build directory.
source "$(dirname "$0")/lib.bash" "$1"
cmake=$2
cpack=$3
build=$4
[ -n "$build" ] && [ -x "$cmake" ] || { echo "usage: install.sh velmo cmake cpack build"; exit 77; }

prefix=$scratch/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1
check "cmake --install" 0 "$?"
doc=share/doc/velmo
for file in bin/velmo share/man/man1/velmo.1.gz $doc/README.md $doc/copyright \
            $doc/changelog.gz $doc/docs/guide.md $doc/examples/VELMO.INI \
            $doc/examples/DEMO.SPIN2 $doc/examples/Makefile \
            share/bash-completion/completions/velmo; do
  check "installed $file" yes "$([ -f "$prefix/$file" ] && echo yes)"
done
# The completion offers the options, and files after -o.
if command -v bash >/dev/null; then
  offered=$(bash -c 'source "$1"; COMP_WORDS=(velmo --che); COMP_CWORD=1; _velmo
    printf "%s\n" "${COMPREPLY[@]}"' _ "$prefix/share/bash-completion/completions/velmo" 2>&1)
  check "completion of --che" "--check" "$offered"
fi
check "the manual page reads" 1 \
  "$(gzip -dc "$prefix/share/man/man1/velmo.1.gz" | grep -c '^\.SH EXIT STATUS')"

# The copyright file carries the license text of LICENSE.
sed -n '/^Permission/,$p' "$top/LICENSE" | sed -e 's/^$/./' -e 's/^/ /' >"$scratch/license"
sed -n '/^ Permission/,$p' "$prefix/$doc/copyright" >"$scratch/copyright"
check "copyright holds LICENSE" "" "$(diff "$scratch/license" "$scratch/copyright")"

# The installed README's links lead to installed files.
for link in $(grep -o '](\([^)#]*\)' "$prefix/$doc/README.md" | sed 's/^](//' | sort -u); do
  case $link in http*://*) continue ;; esac
  check "README link $link is installed" yes "$([ -e "$prefix/$doc/$link" ] && echo yes)"
done

cp "$prefix/share/doc/velmo/examples/"* "$work/"
(cd "$work" && "$prefix/bin/velmo" demo >"$scratch/out" 2>&1)
check "installed velmo runs the example" 0 "$?"
mkdir "$scratch/again"
cp "$top/examples/"* "$scratch/again/"
(cd "$scratch/again" && "$velmo" demo >/dev/null)
check "installed velmo writes what the build writes" \
  "$(md5sum <"$scratch/again/DEMO.VLM")" "$(md5sum <"$work/DEMO.VLM")"

finish
