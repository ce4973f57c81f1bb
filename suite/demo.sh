#!/bin/bash
# One model through the suite: the bundled house (host/projects/house.json) gets RAL colours
# from Tintport, its roof shape one of them, roofs from Canopia; the result is rendered by
# Depthpaint in two views, walked round in a tour of three panoramas with Panoweave's viewer
# page, and its plan plotted through Penroute and drawn by hp2xx. Everything goes into
# $OUT_DIR/suite/; the projects of each step stay there beside the pictures.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
run() { "$BUILD_DIR/wine-run.sh" "$BUILD_DIR/bin/modhost.exe" "$@"; }
out="$OUT_DIR/suite"
rm -rf "$out"; mkdir -p "$out"
house="$here/../host/projects/house.json"

# Sorted by code, rows 51, 157 and 201 are RAL 3009 (oxide red), RAL 7016 and RAL 9001.
echo "Tintport: three RAL colours become materials"
run command Tintport.dll "$house" --pick "$BUILD_DIR/bin/RAL_Classic.pal" --sort code --select 51,157,201 \
  --out "$out/house.colours.json"
echo "The roof shape (mesh 5) takes RAL 3009"
python3 "$here/give_material.py" "$out/house.colours.json" 5 "RAL 3009" "$out/house.coloured.json"
echo "Canopia: roofs from the roof shape"
run command Canopia.dll "$out/house.coloured.json" --answer 1 --out "$out/house.result.json" \
  --render "$out/house-roofs.png"

echo "Depthpaint: the result in two views"
run render "$out/house.result.json" "$out/house-southwest.png"
run render "$out/house.result.json" "$out/house-eye.png" --view eye

echo "Panoweave: a tour of three panoramas round the house"
python3 - "$here/../host/tours/house_around.json" "$out/house_around.json" <<'PY'
import json, sys  # the bundled tour, its scene the finished project beside it
tour = json.load(open(sys.argv[1], encoding="utf-8"))
tour["scene"] = "house.result.json"
json.dump(tour, open(sys.argv[2], "w", encoding="utf-8"), ensure_ascii=False, indent=1)
PY
run vrtour "$out/house_around.json" "$out/tour"
python3 "$here/../vrscene/tests/vrml_check.py" "$out/tour/tour.ivr"
# Two nodes in the viewer page, as a visitor sees them (as vrscene/demo.sh takes them).
modules="$BUILD_DIR/viewer-npm/node_modules"
if command -v node >/dev/null && [ -d "$modules/puppeteer-core" ]; then
  node "$here/../host/tests/tour_viewer_check.mjs" --screenshots "$out/tour" "$out/tour-viewer" --node-modules "$modules" ||
    echo "  no screenshots of the viewer page (chromium is missing?)"
else
  echo "  node or the viewer's npm packages are missing: no screenshots of the viewer page"
fi

echo "Penroute: the plan, plotted"
python3 "$here/plan_plot.py" "$out/house.result.json" "$out/house-plan.plt" "HOUSE - GROUND FLOOR 1:50"
bash "$here/../spooler/demo/send_plot.sh" "$out/house-plan.plt" "$out/house-plan.png"
