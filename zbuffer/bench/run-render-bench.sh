#!/bin/bash
# Runs the render benchmark's matrix with every cell in a process of its own (so each peak
# memory figure is that cell's), then the bandwidth floor, the banding cost and the lit-frame floor.
#   bash zbuffer/bench/run-render-bench.sh [BUILD_DIR] [FRAMES] [VARIANT]
set -e
build=${1:-build}
frames=${2:-3}
variant=${3:-base}
bench() { "$build/wine-run.sh" "$build/bin/zbuffer_render_bench.exe" --frames "$frames" "$@"; }
for size in "640 480 1" "1280 960 2" "1920 1080 3"; do
    for t in 10000 100000 1000000; do
        bench --variant "$variant" --cell $size $t
    done
done
bench --floor --bands
bench --lit-floor
