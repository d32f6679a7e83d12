#!/usr/bin/env bash
# Has lintian check the .deb package.
# Arguments: velmo, cmake, cpack, the build directory.
source "$(dirname "$0")/lib.bash" "$1"
cpack=$3
build=$4
[ -n "$build" ] && [ -x "$cpack" ] || skip "usage: lint_package.sh velmo cmake cpack build"
command -v dpkg-deb >/dev/null || skip "no dpkg-deb to build and read a .deb"
command -v lintian >/dev/null || skip "no lintian to check the package"

(cd "$build" && "$cpack" -G DEB --config CPackConfig.cmake -B "$scratch/packages") \
  >"$scratch/cpack.log" 2>&1
check "cpack" 0 "$?"
lintian --fail-on error,warning "$scratch/packages/"*.deb \
  >"$scratch/lintian.log" 2>/dev/null
check "lintian finds no error or warning" "0 " "$? $(grep '^[EW]:' "$scratch/lintian.log")"
finish
