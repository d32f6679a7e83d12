#!/usr/bin/env bash
# The page's tests in headless Chromium against the command line.
#   run.sh VELMO BUILD_DIR      builds the page into BUILD_DIR/web first, and
#                               holds its numbers' texts to the native ones
#   run.sh VELMO --page DIR     tests the page already built in DIR
# Skipped (77) where emscripten, Chromium, node or this folder's npm
# packages (npm ci) are missing, or VELMO is not built.
set -u
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
skip() {
  echo "skipped: $1"
  exit 77
}
velmo=$1
[ -x "$velmo" ] || skip "no velmo at $velmo to compare with (build the default preset)"
command -v node >/dev/null || skip "no node"
[ -x "${CHROMIUM:-/usr/bin/chromium}" ] || skip "no Chromium (Debian: chromium)"
[ -d "$here/node_modules/playwright-core" ] ||
  skip "no playwright-core: run npm ci in tests/web"
if [ "$2" = --page ]; then
  page=$3
  out=$(dirname "$page")/page_test
else
  command -v em++ >/dev/null && [ -f "$toolchain" ] ||
    skip "no emscripten (Debian: emscripten)"
  build=$2/web
  cmake -S "$top" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release >"$2/web.log" 2>&1 &&
    cmake --build "$build" --parallel 4 >>"$2/web.log" 2>&1 || {
    cat "$2/web.log"
    echo "FAIL the page did not build"
    exit 1
  }
  page=$build/page
  out=$build/page_test
  node "$build/web/velmo_numbers_digest.js" || {
    echo "FAIL the numbers' texts differ from the native build's"
    exit 1
  }
fi
node "$here/page_test.js" "$page" "$velmo" "$top/examples" "$out" 2>&1 |
  grep -v 'unexpected operator$'
status=${PIPESTATUS[0]}
echo "screenshots and the benchmark row: $out"
exit "$status"
