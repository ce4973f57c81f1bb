#!/bin/bash
# Runs penroute_bench against the private print system: 200 MiB (or $1 MiB) through Penroute and
# through a plain loop of raw writes, to the same queue. Build first (make build).
#   bash spooler/bench/run-bench.sh [MiB [SMALL-FILES]]
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$top/build}
export LC_ALL=ru_RU.UTF-8
trap 'bash "$top/cmake/print-system.sh" stop "$build"' EXIT
bash "$top/cmake/print-system.sh" start "$build" || exit 1
export WINEPREFIX="$build/wine-print" PENROUTE_PRINT_SYSTEM="$build/cups"
. "$build/cups/env"
"$build/wine-run.sh" "$build/bin/penroute_bench.exe" "$PENROUTE_PLOTTER_QUEUE" "${1:-200}" ${2:+"$2"}
# What reached the plotter: the plain loop's job and Penroute's two.
for f in "$PENROUTE_PLOTTER_DIR"/job-*; do [ -f "$f" ] && echo "plotter: $(basename "$f") $(stat -c %s "$f") bytes"; done
