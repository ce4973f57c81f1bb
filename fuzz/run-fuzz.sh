#!/bin/bash
# make fuzz: builds the fuzz targets and runs each for FUZZ_SECONDS (60) from its corpus in
# the tree, at most FUZZ_JOBS (4) at a time. New inputs go to a scratch corpus in the build
# tree. An input that breaks a target goes to the findings, FUZZ_FINDINGS (fuzz/findings/NAME/,
# not tracked), never into the replayed corpus fuzz/corpus/: it joins that with its fix. The
# run ends with every finding and the command that replays it, and fails when it found one.
# FUZZ_TARGETS (names, blank-separated) runs only those; FUZZ_TARGET_DIR takes targets built
# elsewhere (its targets.txt and NAME_fuzz) instead of building them.
# Usage: run-fuzz.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# Under QEMU's user-mode emulator (cmake/enable-i386.sh) LeakSanitizer's stop-the-world never
# returns: leaks are checked only where 32-bit code runs natively.
replay_env=
if grep -qs '^enabled' /proc/sys/fs/binfmt_misc/qemu-i386; then
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    replay_env="ASAN_OPTIONS=$ASAN_OPTIONS "
fi
seconds=${FUZZ_SECONDS:-60} jobs=${FUZZ_JOBS:-4}
findings=${FUZZ_FINDINGS:-$here/findings}
if [ -n "${FUZZ_TARGET_DIR:-}" ]; then
    build=$(cd "$FUZZ_TARGET_DIR" && pwd)
else
    build=$(mkdir -p "$1" && cd "$1" && pwd)/fuzz
    bash "$here/build.sh" "$build" || exit 1
fi
runs=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-runs.XXXXXX") && mkdir -p "$build/runs" || exit 1
trap 'rm -rf "$runs"' EXIT

run_one() {
    local name=$1 scratch=$build/runs/$1
    mkdir -p "$scratch/corpus" "$runs/$name"
    rm -rf "$scratch/crashes" && mkdir -p "$scratch/crashes"
    local dict=()
    [ -f "$here/dict/$name.dict" ] && dict=(-dict="$here/dict/$name.dict")
    "$build/${name}_fuzz" "${dict[@]}" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$scratch/crashes/" "$scratch/corpus" "$here/corpus/$name" >"$scratch/log" 2>&1
    local status=$?
    local count=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$scratch/log" | grep -o '[0-9]*$')
    if [ $status -eq 0 ]; then
        echo "$name: ${count:-?} executions in ${seconds}s, nothing found"
        return 0
    fi
    mkdir -p "$findings/$name"
    for found in "$scratch"/crashes/*; do
        [ -f "$found" ] && cp "$found" "$findings/$name/" && echo "$findings/$name/$(basename "$found")" >>"$runs/$name/new"
    done
    [ -s "$runs/$name/new" ] || echo "(no input kept; see the log)" >>"$runs/$name/new"
    echo "$name: FAILED after ${count:-?} executions (log $scratch/log)"
    grep -m3 -E 'ERROR|property broken|runtime error' "$scratch/log"
    return 1
}

targets=${FUZZ_TARGETS:-$(cat "$build/targets.txt")}
for name in $targets; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    run_one "$name" &
done
wait

# What this run found, each with its replay; a finding moves to fuzz/corpus/NAME/ (as bug-...)
# in the commit that fixes it.
found=$(cat "$runs"/*/new 2>/dev/null)
[ -z "$found" ] && exit 0
echo
echo "Findings (kept in $findings; none joined the replayed corpus):"
for name in $targets; do
    [ -f "$runs/$name/new" ] || continue
    while read -r file; do
        case $file in
            "("*) echo "  $name: $file" ;;
            *) echo "  $name: $replay_env$build/${name}_fuzz -runs=1 $file" ;;
        esac
    done <"$runs/$name/new"
done
echo "Fix each, then move its input to fuzz/corpus/NAME/bug-WHAT so that make test replays it."
exit 1
