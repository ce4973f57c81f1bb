#!/bin/bash
# Creates the build's own 32-bit Wine prefix once: no Mono or Gecko, null graphics driver.
set -euo pipefail
build=$(cd "$1" && pwd)
export WINEPREFIX="$build/wine" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$WINEPREFIX/.ready" ] && exit 0
echo "Creating the Wine prefix in $WINEPREFIX"
rm -rf "$WINEPREFIX"
wineboot -i </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
wineserver -w
touch "$WINEPREFIX/.ready"
