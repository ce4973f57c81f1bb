#!/bin/bash
# Runs every test executable under Wine with a persistent, warmed-up wineserver.
set -uo pipefail
build=$(cd "$1" && pwd); shift
export WINEPREFIX="$build/wine" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=ru_RU.UTF-8
# The server and the system processes it starts must not inherit ctest's pipes. A server that
# is already running for the prefix is reused and left running.
own_server=0
wineserver -p </dev/null >/dev/null 2>&1 && own_server=1
wine cmd /c exit </dev/null >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$(nproc)" "$@"
status=$?
[ $own_server -eq 0 ] || wineserver -k </dev/null >/dev/null 2>&1
exit $status
