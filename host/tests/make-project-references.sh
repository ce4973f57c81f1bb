#!/bin/bash
# Writes the reference picture of every bundled project in its default view
# (host/tests/references/PROJECT.png) with `modhost render`, which host_model_picture_tests
# compares each render against. Run on purpose only, after a change that is meant to alter the
# pictures: make references
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
out="$top/host/tests/references"
mkdir -p "$out"
for project in "$top"/host/projects/*.json; do
  "$build/wine-run.sh" "$build/bin/modhost.exe" render "$project" "$out/$(basename "$project" .json).png" --quiet
done
