#!/usr/bin/env bash
# Installs into a temporary prefix and runs the installed velmo on the
# installed example; builds the .tar.gz and .deb packages and looks inside.
# Arguments: velmo, cmake, cpack, the build directory.
source "$(dirname "$0")/lib.bash" "$1"
cmake=$2
cpack=$3
build=$4
[ -n "$build" ] && [ -x "$cmake" ] || { echo "usage: install.sh velmo cmake cpack build"; exit 77; }

prefix=$scratch/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1
check "cmake --install" 0 "$?"
for file in bin/velmo share/man/man1/velmo.1 share/doc/velmo/guide.md \
            share/doc/velmo/examples/VELMO.INI share/doc/velmo/examples/DEMO.SPIN2; do
  check "installed $file" yes "$([ -f "$prefix/$file" ] && echo yes)"
done

cp "$prefix/share/doc/velmo/examples/"* "$work/"
(cd "$work" && "$prefix/bin/velmo" demo >"$scratch/out" 2>&1)
check "installed velmo runs the example" 0 "$?"
mkdir "$scratch/again"
cp "$top/examples/"* "$scratch/again/"
(cd "$scratch/again" && "$velmo" demo >/dev/null)
check "installed velmo writes what the build writes" \
  "$(md5sum <"$scratch/again/DEMO.VLM")" "$(md5sum <"$work/DEMO.VLM")"

if command -v dpkg-deb >/dev/null; then
  (cd "$build" && "$cpack" --config CPackConfig.cmake -B "$scratch/packages") \
    >"$scratch/cpack.log" 2>&1
  check "cpack" 0 "$?"
  check "tar.gz package" yes \
    "$(tar -tzf "$scratch/packages/"*.tar.gz | grep -q '/bin/velmo$' && echo yes)"
  check "deb package" yes \
    "$(dpkg-deb -c "$scratch/packages/"*.deb | grep -q './usr/bin/velmo$' && echo yes)"
fi
finish
