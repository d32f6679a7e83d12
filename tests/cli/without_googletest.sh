#!/usr/bin/env bash
# A machine without GoogleTest: configuring says, in one line, that the
# tests are off, and velmo still builds and runs.
# Arguments: velmo, cmake, cpack, the build directory.
source "$(dirname "$0")/lib.bash" "$1"
cmake=$2
[ -x "$cmake" ] || { echo "usage: without_googletest.sh velmo cmake"; exit 77; }

"$cmake" -S "$top" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$scratch/configure.log" 2>&1
check "configure without GoogleTest" 0 "$?"
check "one line says the tests are off" \
  "-- velmo: the tests are off because GoogleTest was not found" \
  "$(grep -i 'googletest\|gtest' "$scratch/configure.log")"
"$cmake" --build "$scratch/build" --target velmo --parallel 8 >"$scratch/build.log" 2>&1
check "velmo builds" 0 "$?"
check "velmo runs" "$("$velmo" --version)" "$("$scratch/build/velmo" --version)"
check "no test is defined" no \
  "$([ -f "$scratch/build/CTestTestfile.cmake" ] && echo yes || echo no)"
finish
