#!/bin/bash
# Canopia: the bundled mesh project (a terrain mesh and a hipped roof shape with a chimney
# opening) turned into roofs by the add-on loaded into the host stand-in; alerts are recorded.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
project="$here/../host/projects/mesh_roofs.json"
result="$OUT_DIR/mesh_roofs.result.json"
cd "$BUILD_DIR/bin"
wine modhost.exe command Canopia.dll "$(winepath -w "$project")" --out "$(winepath -w "$result")" --answer 1
python3 - "$result" <<'PY'
import json, math, sys
project = json.load(open(sys.argv[1]))
roofs = [e for e in project["elements"] if e["type"] == "roof"]
for group in sorted({r["group"] for r in roofs}):
    mine = [r for r in roofs if r["group"] == group]
    pitches = sorted(round(math.degrees(r["pitch"]), 1) for r in mine)
    holes = sum(len(r["contours"]) - 1 for r in mine)
    print(f"group {group}: {len(mine)} roofs, pitch {pitches[0]}..{pitches[-1]} degrees, {holes} opening(s)")
print(f"result: {sys.argv[1]}")
PY
