#!/usr/bin/env bash
# Every include of the product points to its own floor or a lower one:
# base < io < state < patterns < blocks < run.
set -u
src=$(cd "$(dirname "$0")/../src" && pwd)
floor() {
  case $1 in
    base) echo 1 ;; io) echo 2 ;; state) echo 3 ;; patterns) echo 4 ;;
    blocks) echo 5 ;; run) echo 6 ;; *) echo 99 ;;
  esac
}
failures=0
for file in "$src"/*/*.h "$src"/*/*.cpp; do
  case $file in *_test.cpp) continue ;; esac
  folder=$(basename "$(dirname "$file")")
  own=$(floor "$folder")
  while read -r included; do
    target=${included%%/*}
    if [ "$(floor "$target")" -gt "$own" ]; then
      echo "${file#"$src"/} includes $included, a higher floor"
      failures=$((failures + 1))
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done
if [ "$failures" -ne 0 ]; then exit 1; fi
echo "every include points down"
