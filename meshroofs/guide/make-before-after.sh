#!/bin/bash
# The guide's before and after (roofs-before.png, roofs-after.png): the bundled project's
# meshes as modhost draws them, and the roofs Canopia makes of them. The second picture leaves
# the meshes out: a roof's top lies in the face it was made from, so the mesh would hide it.
# Run after make build: meshroofs/guide/make-before-after.sh [BUILD]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
run() { "$build/wine-run.sh" "$build/bin/modhost.exe" "$@"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
project="$top/host/projects/mesh_roofs.json"
run render "$project" "$here/roofs-before.png" --size 480x360 --quiet
run command Canopia.dll "$project" --answer 1 --out "$work/roofs.json" >/dev/null
python3 - "$work/roofs.json" "$work/roofs-only.json" <<'PY'
import json, sys
project = json.load(open(sys.argv[1], encoding="utf-8"))
project["elements"] = [e for e in project["elements"] if e["type"] != "mesh"]
json.dump(project, open(sys.argv[2], "w", encoding="utf-8"), ensure_ascii=False)
PY
run render "$work/roofs-only.json" "$here/roofs-after.png" --size 480x360 --quiet
