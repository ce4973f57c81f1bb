#!/bin/bash
# Runs the render benchmark's matrix with every cell in a process of its own (so each peak
# memory figure is that cell's), the engine three ways: at one thread (DEPTHPAINT_THREADS=1),
# at the default with every worker started whatever the cell's size (DEPTHPAINT_WORKERS_ALWAYS=1,
# as jobs did before they weighed the workers' start) and at the plain default; right after each
# cell the native peer (peer/) on the same scene at one thread and at every processor. Then the
# table of the engine's whole jobs against the peer with the ratios and their geometric means;
# then the bandwidth floor, the banding cost and the lit-frame floor. The engine's and the peer's frame of 640x480 l=1 T=100k land in
# BUILD_DIR/bench-frames/.
#   bash zbuffer/bench/run-render-bench.sh [BUILD_DIR] [FRAMES] [VARIANT] [BEFORE_BUILD_DIR]
# The peer draws the base variant only; without it (no OSMesa when the build ran) the table
# shows the engine alone. With BEFORE_BUILD_DIR (a build of an earlier commit) each cell runs
# that build's benchmark too, at one thread and at the default, right before this build's, so
# that the matrix before and after a change comes from one run.
set -e
build=${1:-build}
frames=${2:-3}
variant=${3:-base}
before=${4:-}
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

# The cell's output, its whole job and its passes, by the environment given, with the
# benchmark of build folder $from (this build unless set).
cell() {
    local dir=${from:-$build}
    out=$(env "$@" "$dir/wine-run.sh" "$dir/bin/zbuffer_render_bench.exe" --frames "$frames" --variant "$variant" \
        --cell $size $t)
    echo "${from:+before: }$* $out"
    triangles=$(sed -n '1s/.* T= *\([0-9]*\):.*/\1/p' <<<"$out")
    job=$(sed -n 's/^  whole job \([0-9.]*\) ms.*/\1/p' <<<"$out")
    passes=$(sed -n 's/^  passes in all \([0-9.]*\) ms.*/\1/p' <<<"$out")
}

rows=()
before_rows=()
for size in "640 480 1" "1280 960 2" "1920 1080 3"; do
    for t in 10000 100000 1000000; do
        if [ -n "$before" ]; then
            from=$before cell DEPTHPAINT_THREADS=1
            before1=${job:--}
            from=$before cell DEPTHPAINT_WORKERS_ALWAYS=
            before_rows+=("$before1 ${job:--}")
        fi
        cell DEPTHPAINT_THREADS=1
        job1=${job:--} passes1=${passes:--}
        cell DEPTHPAINT_WORKERS_ALWAYS=1
        jobAll=${job:--}
        cell DEPTHPAINT_WORKERS_ALWAYS=
        echo
        one=- all=-
        if [ $use_peer = 1 ]; then
            read -r w h l <<<"$size"
            scene="$scenes/bench-${w}x${h}-l$l-$t.json"
            "$build/wine-run.sh" "$build/bin/zbuffer_bench_scene.exe" "$scene" "$t" $size >/dev/null
            one=$(peer_frame 1 "$scene") || one=-
            all=$(peer_frame "$processors" "$scene") || all=-
        fi
        rows+=("$size ${triangles:-$t} $job1 $passes1 $jobAll ${job:--} ${passes:--} $one $all")
    done
done

echo
echo "whole job (as modhost render --stats times it), ms: at 1 thread (job 1, its passes), at the default with every"
echo "worker started (all), at the default (job, its passes); against the peer at 1 and at $processors threads:"
printf '%s\n' "${rows[@]}" | awk -v n="$processors" '
    function ratio(a, b) { return (a == "-" || b == "-" || b == 0) ? "-" : sprintf("%.2f", a / b) }
    function mean(s, c) { return c ? sprintf("%.2f", exp(s / c)) : "-" }
    BEGIN {
        printf "%-15s %7s %8s %8s %8s %8s %8s %8s %8s %7s %7s %7s\n", "cell", "T", "job 1", "passes", "all", "job",
               "passes", "peer 1", "peer " n, "1/1", "all/" n, "job/" n
    }
    {
        r1 = ratio($5, $10); ra = ratio($7, $11); rn = ratio($8, $11)
        printf "%4dx%-4d l=%d   %7d %8s %8s %8s %8s %8s %8s %8s %7s %7s %7s\n", $1, $2, $3, $4, $5, $6, $7, $8, $9,
               $10, $11, r1, ra, rn
        if (r1 != "-") { s1 += log($5 / $10); c1++ }
        if (ra != "-") { sa += log($7 / $11); ca++ }
        if (rn != "-") { sn += log($8 / $11); cn++ }
    }
    END { printf "geometric means: 1/1 %s, all/%s %s, job/%s %s\n", mean(s1, c1), n, mean(sa, ca), n, mean(sn, cn) }'
echo

if [ -n "$before" ]; then
    echo "the same cells with the build in $before, in the same run: its whole job at 1 thread and at the default,"
    echo "against this build's and against the peer:"
    for i in "${!rows[@]}"; do echo "${rows[$i]} ${before_rows[$i]}"; done | awk -v n="$processors" '
        function ratio(a, b) { return (a == "-" || b == "-" || b == 0) ? "-" : sprintf("%.2f", a / b) }
        function mean(s, c) { return c ? sprintf("%.2f", exp(s / c)) : "-" }
        BEGIN {
            printf "%-15s %7s %9s %9s %9s %9s %7s %7s %7s %7s\n", "cell", "T", "before 1", "before", "after 1", "after",
                   "b1/p1", "b/p" n, "a1/p1", "a/p" n
        }
        {
            b1 = ratio($12, $10); b = ratio($13, $11); a1 = ratio($5, $10); a = ratio($8, $11)
            printf "%4dx%-4d l=%d   %7d %9s %9s %9s %9s %7s %7s %7s %7s\n", $1, $2, $3, $4, $12, $13, $5, $8, b1, b, a1, a
            if (b1 != "-") { sb1 += log($12 / $10); cb1++ }
            if (b != "-") { sb += log($13 / $11); cb++ }
            if (a1 != "-") { sa1 += log($5 / $10); ca1++ }
            if (a != "-") { sa += log($8 / $11); ca++ }
        }
        END {
            printf "geometric means: before 1/peer 1 %s, before/peer %s %s, after 1/peer 1 %s, after/peer %s %s\n",
                   mean(sb1, cb1), n, mean(sb, cb), mean(sa1, ca1), n, mean(sa, ca)
        }'
    echo
fi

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
