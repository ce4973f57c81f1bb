#!/bin/bash
# Creates the build's own 32-bit Wine prefix once: no Mono or Gecko, null graphics driver, no
# debugger (a program that crashes ends at once instead of waiting in winedbg), and Wine's Marlett
# font in its Fonts folder: without it the title-bar buttons draw as letters.
set -euo pipefail
build=$(cd "$1" && pwd)
export WINEPREFIX="$build/wine" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
marker="$WINEPREFIX/.ready-3"  # bump when the settings below change
[ -f "$marker" ] && exit 0
echo "Creating the Wine prefix in $WINEPREFIX"
rm -rf "$WINEPREFIX"
wineboot -i </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\DllOverrides' /v winedbg.exe /d '' /f </dev/null >/dev/null 2>&1
# Only Marlett: the other fonts would change the metrics every dialog is laid out with.
fonts=/usr/share/wine/fonts  # Debian's fonts-wine
if [ -f "$fonts/marlett.ttf" ]; then
  cp "$fonts/marlett.ttf" "$WINEPREFIX/drive_c/windows/Fonts/"
else
  echo "warning: $fonts/marlett.ttf is missing (package fonts-wine): title-bar buttons will draw as letters" >&2
fi
wineserver -w
touch "$marker"
