#!/bin/bash
# The corpus replay of the ordinary suite: every file of fuzz/corpus/NAME/ once through
# NAME_fuzz (built natively into DIR, incrementally). Fails on any crash, sanitizer report or
# broken property. Usage: replay.sh DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# Under QEMU's user-mode emulator (cmake/enable-i386.sh) LeakSanitizer's stop-the-world never
# returns: leaks are checked only where 32-bit code runs natively.
grep -qs '^enabled' /proc/sys/fs/binfmt_misc/qemu-i386 && export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
dir=$1
bash "$here/build.sh" "$dir" || exit 1
failed=0
while read -r name; do
    [ -n "$name" ] || continue
    files=("$here/corpus/$name"/*)
    [ -e "${files[0]}" ] || { echo "$name: no corpus"; failed=1; continue; }
    if ! "$dir/${name}_fuzz" -runs=1 "${files[@]}" >"$dir/replay-$name.log" 2>&1; then
        echo "$name: FAILED"; tail -30 "$dir/replay-$name.log"; failed=1
    else
        echo "$name: ${#files[@]} inputs"
    fi
done <"$dir/targets.txt"
exit $failed
