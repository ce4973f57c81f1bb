#!/bin/bash
# Runs each subsystem's demo step (its demo.sh) after listing what the build produced, then says
# for each deliverable what it produced and where. A step that fails is named with its exit
# code; the others still run, and the demo ends non-zero.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
export WINEPREFIX="$build/wine" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=ru_RU.UTF-8 BUILD_DIR="$build" OUT_DIR="$top/out"
mkdir -p "$OUT_DIR"
export CUPS_SERVER="$build/no-print-system.sock"  # no Wine program reaches the machine's print system
echo "Built in $build/bin:"
(cd "$build/bin" && ls -1 *.exe *.dll 2>/dev/null | grep -v -E '_tests?\.exe$' | sed 's/^/  /')

# A server already running for the prefix (a program opened through wine-run.sh, or one that
# has just ended) is reused, and left running at the end.
own_server=0
if wineserver -p </dev/null >/dev/null 2>&1; then
  own_server=1
else
  echo "(reusing the Wine server that is running for $WINEPREFIX)"
fi
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
stop_server() { [ $own_server -eq 0 ] || wineserver -k </dev/null >/dev/null 2>&1 || true; }
trap 'stop_server; bash "$top/cmake/print-system.sh" stop "$build"' EXIT
# The private print system for the spooler's demonstration; stopped at the end in any case.
if bash "$top/cmake/print-system.sh" start "$build"; then export PENROUTE_PRINT_SYSTEM="$build/cups"; fi

failed=()
for step in "$top"/*/demo.sh "$top"/platform/*/demo.sh; do
  [ -f "$step" ] || continue
  name=${step#"$top"/}
  echo; echo "== $(basename "$(dirname "$step")")"
  status=0
  bash "$step" || status=$?
  if [ $status -ne 0 ]; then
    echo "demo step $name failed (exit $status); its messages are above" >&2
    failed+=("$name (exit $status)")
  fi
done

# What each deliverable produced: name, what, then the paths (globs below out/).
show() {
  local deliverable=$1 what=$2; shift 2
  local found=()
  for pattern in "$@"; do
    for f in "$OUT_DIR"/$pattern; do [ -e "$f" ] && found+=("${f#"$top"/}"); done
  done
  if [ ${#found[@]} -eq 0 ]; then
    printf '  %-15s %s: none produced\n' "$deliverable" "$what"
  else
    printf '  %-15s %s:\n' "$deliverable" "$what"
    printf '                    %s\n' "${found[@]}"
  fi
}
echo; echo "Summary (open these):"
show Penroute.exe   "screenshots of the spooler's window and dialogs" 'penroute-*.png'
show Depthpaint.dll "rendered scenes" 'render/*.png'
show Panoweave.dll  "VR tour scenes, their panoramas and pages" 'vrtour/*/tour.ivr' 'vrtour/*/tour.html' \
  'vrtour/contact-sheet.png' 'vrtour/*-page.png'
show Canopia.dll    "project with the roofs made from meshes" 'mesh_roofs.result.json'
show Tintport.dll   "project with imported colours, and its dialog" 'ral_studio.result.json' 'tintport_dialog.png'
show "one model"     "the house through the suite: its roofs, two views, its tour, its plotted plan" \
  'suite/house-roofs.png' 'suite/house-southwest.png' 'suite/house-eye.png' 'suite/tour-viewer-*.png' \
  'suite/house-plan.png'
echo "Every output is in $OUT_DIR"
if [ ${#failed[@]} -ne 0 ]; then
  echo "Demo steps that failed: ${failed[*]}" >&2
  exit 1
fi
