#!/bin/bash
# Writes the bundled tours through modhost vrtour into $OUT_DIR/vrtour/<tour>/: each node's
# panorama rendered from the tour's model through Depthpaint.dll, the scene through
# Panoweave.dll, the page that shows the panoramas with their hot spots and the viewer page.
# Then reads each scene back with the independent VRML reader, checks that every image a scene
# names is there, makes a contact sheet of all panoramas, a screenshot of each overview page and
# two of each viewer page (headless chromium).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tours="$here/../host/tours"
out="$OUT_DIR/vrtour"
for tour in "$tours"/*.json; do
  name=$(basename "$tour" .json)
  "$BUILD_DIR/wine-run.sh" "$BUILD_DIR/bin/modhost.exe" vrtour "$tour" "$out/$name"
done
python3 "$here/tests/vrml_check.py" "$out"/*/tour.ivr

images=()
for scene in "$out"/*/tour.ivr; do
  folder=$(dirname "$scene")
  while IFS= read -r image; do
    [ -f "$folder/$image" ] || { echo "$scene names $image, which is not there" >&2; exit 1; }
    images+=("${folder#"$out"/}/$image")   # named relative to the tours' folder on the sheet
  done < <(sed -n 's/^\t*filename "\(.*\)"\r$/\1/p' "$scene")
done
echo "every image the scenes name is there (${#images[@]})"
(cd "$out" && montage -label '%d/%f' "${images[@]}" -tile 2x -geometry 640x+8+8 -pointsize 14 -background '#f2f2ef' \
  contact-sheet.png)
echo "contact sheet $out/contact-sheet.png"

browser=$(command -v chromium || command -v chromium-browser || true)
if [ -z "$browser" ]; then
  echo "chromium is not installed: no screenshots of the tour pages"
  exit 0
fi
for page in "$out"/*/tour.html; do
  name=$(basename "$(dirname "$page")")
  profile=$(mktemp -d)
  "$browser" --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir="$profile" \
    --virtual-time-budget=10000 --window-size=1280,2400 --screenshot="$out/$name-page.png" "file://$page" \
    </dev/null >/dev/null 2>&1
  rm -rf "$profile"
  echo "page $page, screenshot $out/$name-page.png"
done

# The viewer page of each tour (index.html): two nodes of each in the viewer, as a visitor
# sees them (puppeteer-core from the viewer's npm packages in the build tree).
modules="$BUILD_DIR/viewer-npm/node_modules"
if ! command -v node >/dev/null || [ ! -d "$modules/puppeteer-core" ]; then
  echo "node or the viewer's npm packages are missing: no screenshots of the viewer pages"
  exit 0
fi
for index in "$out"/*/index.html; do
  name=$(basename "$(dirname "$index")")
  node "$here/../host/tests/tour_viewer_check.mjs" --screenshots "$(dirname "$index")" "$out/$name-viewer" \
    --node-modules "$modules"
done
