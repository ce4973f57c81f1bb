#!/bin/bash
# Writes the reference image of every bundled scene (zbuffer/tests/references/SCENE.png) with
# `modhost render`, which zbuffer_render_tests compares each render against. Run on purpose
# only, after a change that is meant to alter the images: make references
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
out="$top/zbuffer/tests/references"
mkdir -p "$out"
for scene in "$top"/host/scenes/*.json; do
  "$build/wine-run.sh" "$build/bin/modhost.exe" render "$scene" "$out/$(basename "$scene" .json).png"
done
