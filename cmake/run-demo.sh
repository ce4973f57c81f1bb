#!/bin/bash
# Runs each subsystem's demo step (its demo.sh) after listing what the build produced.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
export WINEPREFIX="$build/wine" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=ru_RU.UTF-8 BUILD_DIR="$build" OUT_DIR="$top/out"
mkdir -p "$OUT_DIR"
echo "Built in $build/bin:"
(cd "$build/bin" && ls -1 *.exe *.dll 2>/dev/null | grep -v -E '_tests?\.exe$' | sed 's/^/  /')
# The private print system for the spooler's demonstration; stopped at the end in any case.
trap 'bash "$top/cmake/print-system.sh" stop "$build"' EXIT
export CUPS_SERVER="$build/no-print-system.sock"
if bash "$top/cmake/print-system.sh" start "$build"; then export PENROUTE_PRINT_SYSTEM="$build/cups"; fi
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
for step in "$top"/*/demo.sh "$top"/platform/*/demo.sh; do
  [ -f "$step" ] || continue
  echo; echo "== $(basename "$(dirname "$step")")"
  bash "$step"
done
wineserver -k </dev/null >/dev/null 2>&1 || true
echo; echo "Outputs are in $OUT_DIR"
