#!/usr/bin/env bash
# Builds the .tar.gz and .deb packages and looks inside.
# Arguments: velmo, cmake, cpack, the build directory.
source "$(dirname "$0")/lib.bash" "$1"
cpack=$3
build=$4
[ -n "$build" ] && [ -x "$cpack" ] || skip "usage: packages.sh velmo cmake cpack build"
command -v dpkg-deb >/dev/null || skip "no dpkg-deb to build and read a .deb"

(cd "$build" && "$cpack" --config CPackConfig.cmake -B "$scratch/packages") \
  >"$scratch/cpack.log" 2>&1
check "cpack" 0 "$?"
check "tar.gz package" yes \
  "$(tar -tzf "$scratch/packages/"*.tar.gz | grep -q '/bin/velmo$' && echo yes)"
check "deb package" yes \
  "$(dpkg-deb -c "$scratch/packages/"*.deb 2>/dev/null | grep -q './usr/bin/velmo$' && echo yes)"
check "deb depends on versioned libraries" 1 \
  "$(dpkg-deb -f "$scratch/packages/"*.deb Depends | grep -c 'libc6 (>= ')"
finish
