#!/usr/bin/env bash
# Fuzzes the whole pipeline: the settings file and the source both come from
# the fuzz input. Any finding stops the run with a non-zero status and
# leaves the input that caused it in the current directory.
# Usage: fuzz/run.sh [seconds=120] [parallel jobs=1] [fuzz binary]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-120}
jobs=${2:-1}
fuzzer=${3:-$here/../build-fuzz/velmo_fuzz}
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$here/corpus/"* "$corpus/"
options=(-max_total_time="$seconds" -dict="$here/velmo.dict" -print_final_stats=1)
if [ "$jobs" -gt 1 ]; then options+=(-fork="$jobs"); fi
"$fuzzer" "${options[@]}" "$corpus"
