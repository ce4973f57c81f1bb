#!/bin/bash
# Writes the scenes of the bundled tours through Panoweave.dll into $OUT_DIR/vrtour/<tour>/
# and reads each back with the independent VRML reader.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tours="$here/../platform/host/tours"
for tour in "$tours"/*.json; do
  name=$(basename "$tour" .json)
  "$BUILD_DIR/wine-run.sh" "$BUILD_DIR/bin/modhost.exe" vrtour "$tour" "$OUT_DIR/vrtour/$name"
done
python3 "$here/tests/vrml_check.py" "$OUT_DIR"/vrtour/*/tour.ivr
