#!/bin/bash
# Creates the build's own 32-bit Wine prefix once: no Mono or Gecko, null graphics driver, and
# no debugger, so a program that crashes ends at once instead of waiting in winedbg.
set -euo pipefail
build=$(cd "$1" && pwd)
export WINEPREFIX="$build/wine" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
marker="$WINEPREFIX/.ready-2"  # bump when the settings below change
[ -f "$marker" ] && exit 0
echo "Creating the Wine prefix in $WINEPREFIX"
rm -rf "$WINEPREFIX"
wineboot -i </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\DllOverrides' /v winedbg.exe /d '' /f </dev/null >/dev/null 2>&1
wineserver -w
touch "$marker"
