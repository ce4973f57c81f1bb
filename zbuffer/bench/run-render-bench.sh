#!/bin/bash
# Runs the render benchmark's matrix with every cell in a process of its own (so each peak
# memory figure is that cell's) and, right after each cell, the native peer (peer/) on the same
# scene at one thread and at every processor; then the table of the engine's whole job against
# the peer with the ratios and their geometric means; then the bandwidth floor, the banding cost
# and the lit-frame floor. The engine's and the peer's frame of 640x480 l=1 T=100k land in
# BUILD_DIR/bench-frames/.
#   bash zbuffer/bench/run-render-bench.sh [BUILD_DIR] [FRAMES] [VARIANT]
# The peer draws the base variant only; without it (no OSMesa when the build ran) the table
# shows the engine alone.
set -e
build=${1:-build}
frames=${2:-3}
variant=${3:-base}
processors=$(nproc)
peer="$build/render-peer/peer_render_bench"
scenes="$build/bench-scenes"
bench() { "$build/wine-run.sh" "$build/bin/zbuffer_render_bench.exe" --frames "$frames" "$@"; }

use_peer=1
if [ "$variant" != base ]; then
    echo "peer: skipped (it draws the base variant only, not $variant)"
    use_peer=0
elif [ ! -x "$peer" ]; then
    echo "peer: skipped ($peer was not built: install libosmesa6-dev, then make build)"
    use_peer=0
fi
mkdir -p "$scenes"

# The peer's median frame in ms at LP_NUM_THREADS=$1 on scene $2.
peer_frame() {
    local line
    line=$(LP_NUM_THREADS=$1 "$peer" "$2" --frames "$frames") || return 1
    echo "  $line" >&2
    sed -n 's/.*: frame \([0-9.]*\) ms.*/\1/p' <<<"$line"
}

rows=()
for size in "640 480 1" "1280 960 2" "1920 1080 3"; do
    for t in 10000 100000 1000000; do
        out=$(bench --variant "$variant" --cell $size $t)
        echo "$out"
        triangles=$(sed -n '1s/.* T= *\([0-9]*\):.*/\1/p' <<<"$out")
        job=$(sed -n 's/^  whole job \([0-9.]*\) ms.*/\1/p' <<<"$out")
        passes=$(sed -n 's/^  passes in all \([0-9.]*\) ms.*/\1/p' <<<"$out")
        one=- all=-
        if [ $use_peer = 1 ]; then
            read -r w h l <<<"$size"
            scene="$scenes/bench-${w}x${h}-l$l-$t.json"
            "$build/wine-run.sh" "$build/bin/zbuffer_bench_scene.exe" "$scene" "$t" $size >/dev/null
            one=$(peer_frame 1 "$scene") || one=-
            all=$(peer_frame "$processors" "$scene") || all=-
        fi
        rows+=("$size ${triangles:-$t} ${job:--} ${passes:--} $one $all")
    done
done

echo
echo "whole job (as modhost render --stats times it) against the peer at 1 and at $processors threads, ms:"
printf '%s\n' "${rows[@]}" | awk -v n="$processors" '
    function ratio(a, b) { return (a == "-" || b == "-" || b == 0) ? "-" : sprintf("%.2f", a / b) }
    BEGIN { printf "%-17s %8s %8s %8s %8s %8s %8s %8s\n", "cell", "T", "job", "passes", "peer 1", "peer " n, "job/1", "job/" n }
    {
        r1 = ratio($5, $7); rn = ratio($5, $8)
        printf "%4dx%-4d l=%d     %8d %8s %8s %8s %8s %8s %8s\n", $1, $2, $3, $4, $5, $6, $7, $8, r1, rn
        if (r1 != "-") { s1 += log($5 / $7); c1++ }
        if (rn != "-") { sn += log($5 / $8); cn++ }
    }
    END {
        printf "geometric mean of the ratios: job/1 %s, job/%s %s\n", c1 ? sprintf("%.2f", exp(s1 / c1)) : "-", n,
               cn ? sprintf("%.2f", exp(sn / cn)) : "-"
    }'
echo

# The engine's and the peer's frame of one cell as PNG files, to be looked at side by side.
if [ $use_peer = 1 ]; then
    frames_dir="$build/bench-frames"
    mkdir -p "$frames_dir"
    scene="$scenes/bench-640x480-l1-100000.json"
    "$build/wine-run.sh" "$build/bin/modhost.exe" render "$scene" "$frames_dir/engine-640x480-l1-100000.png" >/dev/null &&
        LP_NUM_THREADS=$processors "$peer" "$scene" --frames 1 --png "$frames_dir/peer-640x480-l1-100000.png" >/dev/null &&
        echo "frames of 640x480 l=1 T=100k: $frames_dir/engine-640x480-l1-100000.png, $frames_dir/peer-640x480-l1-100000.png"
    echo
fi

bench --floor --bands
bench --lit-floor
