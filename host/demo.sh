#!/bin/bash
# Renders every bundled scene through Depthpaint.dll into $OUT_DIR/render/ (each at its own
# size, supersampled), the courtyard again with a small memory figure (banded), a few columns
# of the panorama (rows of its strip), lists what the visibility query reports for the glasshouse, and puts
# the scenes side by side, titled, on one contact sheet (render/contact-sheet.png). First shows
# the engine's name and description as the host reads them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
run() { "$BUILD_DIR/wine-run.sh" "$BUILD_DIR/bin/modhost.exe" "$@"; }
out="$OUT_DIR/render"
mkdir -p "$out"
run info "$BUILD_DIR/bin/Depthpaint.dll" | sed -n '/^engine/,$p'
scenes=()
for scene in "$here"/scenes/*.json; do
  name=$(basename "$scene" .json)
  run render "$scene" "$out/$name.png"
  scenes+=("$out/$name.png")
done
run render "$here/scenes/courtyard.json" "$out/courtyard-banded.png" --memory 4000000
run render "$here/scenes/panorama.json" "$out/panorama-strip-columns.png" --rows 480-959  # the panorama's middle third
run render "$here/scenes/glasshouse.json" "$out/glasshouse-visibility.png" --visibility | tee "$out/glasshouse-visibility.txt"

# The contact sheet: every scene scaled into a tile, named under it.
sheet_args=()
for png in "${scenes[@]}"; do sheet_args+=(-label "$(basename "$png" .png)" "$png"); done
montage "${sheet_args[@]}" -tile 3x -geometry 560x380+14+14 -background '#1d1f24' -fill '#e8e8e8' \
  -font DejaVu-Sans -pointsize 20 -title "Depthpaint: the bundled scenes" "$out/contact-sheet.tmp.png"
mv "$out/contact-sheet.tmp.png" "$out/contact-sheet.png"
echo "contact sheet of ${#scenes[@]} scenes -> $out/contact-sheet.png"
