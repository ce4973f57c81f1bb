#!/bin/bash
# Runs reader_bench.exe over the sizes of each reader, one process per case so that each peak
# is its own: run-reader-bench.sh BUILD_DIR. Time and memory must grow no faster than the input.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
export WINEPREFIX="$build/wine" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cd "$build/bin"
for c in "colours 214" "colours 3000" "colours 30000" "project 10000" "project 100000" "tour 100" "tour 1000" \
         "tour 10000" "scene 100000" "scene 1000000" "obj 100000" "obj 1000000"; do
    wine reader_bench.exe $c
done
