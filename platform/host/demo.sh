#!/bin/bash
# Renders the bundled scenes through Depthpaint.dll into $OUT_DIR/render/: each scene whole,
# the courtyard again with a small memory figure (banded), and a few rows of the courtyard's
# panorama strip. First shows the engine's name and description as the host reads them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
run() { "$BUILD_DIR/wine-run.sh" "$BUILD_DIR/bin/modhost.exe" "$@"; }
out="$OUT_DIR/render"
mkdir -p "$out"
run info "$BUILD_DIR/bin/Depthpaint.dll" | sed -n '/^engine/,$p'
for scene in "$here"/scenes/*.json; do
  run render "$scene" "$out/$(basename "$scene" .json).png"
done
run render "$here/scenes/courtyard.json" "$out/courtyard-banded.png" --memory 4000000
run render "$here/scenes/courtyard.json" "$out/courtyard-strip-rows.png" --rows 100-299
