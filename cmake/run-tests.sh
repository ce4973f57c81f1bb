#!/bin/bash
# Runs every test executable under Wine with a persistent, warmed-up wineserver. The printing
# tests run in a prefix of their own against a private print system (print-system.sh), which
# is stopped at the end whatever the tests did.
#   run-tests.sh BUILD [ctest arguments]   (BUILD: a configured build folder, else exit 2)
set -uo pipefail
if [ $# -lt 1 ] || [ -z "$1" ] || [ ! -f "$1/CMakeCache.txt" ]; then
  echo "usage: run-tests.sh BUILD [ctest arguments]   (BUILD: a configured build folder)" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd); shift
export WINEPREFIX="$build/wine" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=ru_RU.UTF-8
# Programs outside the printing tests reach no print system at all, the machine's neither.
export CUPS_SERVER="$build/no-print-system.sock"
trap 'bash "$here/print-system.sh" stop "$build"' EXIT
trap 'exit 130' INT TERM
bash "$here/print-system.sh" start "$build"
# The server and the system processes it starts must not inherit ctest's pipes. A server that
# is already running for the prefix is reused and left running.
own_server=0
wineserver -p </dev/null >/dev/null 2>&1 && own_server=1
wine cmd /c exit </dev/null >/dev/null 2>&1
# Where 32-bit code runs through QEMU's emulator (cmake/enable-i386.sh) everything is several
# times slower: the longest tests need more than the usual five minutes.
# TEST_TIME_SCALE tells the scripted tests to wait that much longer for one program run.
timeout=300 TEST_TIME_SCALE=1
grep -qs '^enabled' /proc/sys/fs/binfmt_misc/qemu-i386 && timeout=1200 TEST_TIME_SCALE=4
export TEST_TIME_SCALE
ctest --test-dir "$build" --output-on-failure --timeout $timeout -j "$(nproc)" "$@"
status=$?
[ $own_server -eq 0 ] || wineserver -k </dev/null >/dev/null 2>&1
exit $status
