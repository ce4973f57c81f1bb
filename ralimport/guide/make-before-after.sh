#!/bin/bash
# The guide's before and after (ral-before.png, ral-after.png): the bundled studio, whose top
# takes the material "RAL 3000" (a grey stand-in), drawn as it is and after Tintport has
# imported RAL 3000 (row 44 of the bundled colour file in the order of the codes) over it.
# Run after make build: ralimport/guide/make-before-after.sh [BUILD]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
run() { "$build/wine-run.sh" "$build/bin/modhost.exe" "$@"; }
project="$top/host/projects/ral_studio.json"
run render "$project" "$here/ral-before.png" --size 480x360 --quiet
run command Tintport.dll "$project" --pick "$build/bin/RAL_Classic.pal" --select 44 \
    --render "$here/ral-after.png" --size 480x360 >/dev/null
