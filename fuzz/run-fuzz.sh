#!/bin/bash
# make fuzz: builds the fuzz targets and runs each for FUZZ_SECONDS (60) from its corpus in
# the tree, at most FUZZ_JOBS (4) at a time. New inputs go to a scratch corpus in the build
# tree; an input that breaks a target is copied into fuzz/corpus/NAME/ (so the replay of
# `make test` keeps it) and the run fails. Usage: run-fuzz.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# Under QEMU's user-mode emulator (cmake/enable-i386.sh) LeakSanitizer's stop-the-world never
# returns: leaks are checked only where 32-bit code runs natively.
grep -qs '^enabled' /proc/sys/fs/binfmt_misc/qemu-i386 && export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
build=$(mkdir -p "$1" && cd "$1" && pwd)/fuzz
seconds=${FUZZ_SECONDS:-60} jobs=${FUZZ_JOBS:-4}
bash "$here/build.sh" "$build" || exit 1
mkdir -p "$build/runs"
run_one() {
    local name=$1 scratch=$build/runs/$1
    mkdir -p "$scratch/corpus" "$scratch/crashes"
    echo failed >"$scratch/status"
    local dict=()
    [ -f "$here/dict/$name.dict" ] && dict=(-dict="$here/dict/$name.dict")
    "$build/${name}_fuzz" "${dict[@]}" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$scratch/crashes/" "$scratch/corpus" "$here/corpus/$name" >"$scratch/log" 2>&1
    local status=$?
    local runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/log" | grep -o '[0-9]*$')
    if [ $status -ne 0 ]; then
        for found in "$scratch"/crashes/*; do
            [ -f "$found" ] && cp "$found" "$here/corpus/$name/found-$(basename "$found")"
        done
        echo "$name: FAILED after ${runs:-?} executions (input kept in fuzz/corpus/$name; log $scratch/log)"
        grep -m3 -E 'ERROR|property broken|runtime error' "$scratch/log"
        return 1
    fi
    echo "$name: ${runs:-?} executions in ${seconds}s, nothing found"
    echo ok >"$scratch/status"
}
while read -r name; do
    [ -n "$name" ] || continue
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    run_one "$name" &
done <"$build/targets.txt"
wait
! grep -L '^ok' "$build"/runs/*/status | grep -q .
