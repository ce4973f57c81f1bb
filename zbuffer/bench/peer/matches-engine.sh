#!/bin/bash
# The peer draws the scene the engine draws: a small benchmark frame (160 x 120, l = 2, 10k
# triangles) through modhost render and through the peer must agree pixel for pixel within a
# lighting tolerance (the same camera, spheres, materials and lights: a sphere out of place, a
# mirrored or flipped image, a wrong material or a light on the wrong side fails); and a scene
# the peer can't draw (shadows) is refused with a message, no image written.
#   bash zbuffer/bench/peer/matches-engine.sh BUILD_DIR    (exit 77: skipped, no peer built)
set -u
build=$1
peer="$build/render-peer/peer_render_bench"
if [ ! -x "$peer" ]; then
    echo "skipped: $peer was not built (no OSMesa; Debian: libosmesa6-dev)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
wine_run() { "$build/wine-run.sh" "$@" >"$work/wine.log" 2>&1 || { cat "$work/wine.log"; fail "$*"; }; }

wine_run "$build/bin/zbuffer_bench_scene.exe" "$work/scene.json" 10000 160 120 2
wine_run "$build/bin/modhost.exe" render "$work/scene.json" "$work/engine.png"
LP_NUM_THREADS=2 "$peer" "$work/scene.json" --frames 1 --png "$work/peer.png" || fail "the peer failed"

# Mean difference (0..1) and the pixels more than 20 % apart. The right scene gives about 0.017
# and 430 (the spheres' dark rims are lit a little differently); a frame without the camera
# light gives 0.025 and 700; a material one sphere off, a field of view 10 % narrower, a point
# light moved to the other side or a mirrored image give at least 0.06 and 3800.
mean=$(compare -metric MAE "$work/engine.png" "$work/peer.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
apart=$(compare -metric AE -fuzz 20% "$work/engine.png" "$work/peer.png" null: 2>&1)
echo "engine against peer: mean difference $mean, $apart of 19200 pixels more than 20 % apart"
awk -v m="$mean" -v a="$apart" 'BEGIN { exit !(m < 0.021 && a < 550) }' ||
    fail "the peer's frame is not the engine's scene"

wine_run "$build/bin/zbuffer_bench_scene.exe" "$work/shadows.json" 10000 160 120 2 shadows
if "$peer" "$work/shadows.json" --frames 1 --png "$work/shadows.png" 2>"$work/refused.txt"; then
    fail "the peer drew a scene with shadows"
fi
grep -q "shadows" "$work/refused.txt" || fail "no reason given for refusing the shadows: $(cat "$work/refused.txt")"
[ ! -e "$work/shadows.png" ] || fail "an image was written for a refused scene"
echo "ok"
