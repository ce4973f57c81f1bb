#!/bin/bash
# Penroute: starts the spooler's window on a virtual X display with the normal graphics driver
# and takes screenshots of the main window, with the status bar hidden, the settings dialog and
# the about box (out/penroute-*.png). The build's own prefix keeps its null driver: the
# screenshots use a copy of it.
set -euo pipefail
bin="$BUILD_DIR/bin"
if ! command -v Xvfb >/dev/null || ! command -v xwd >/dev/null || ! command -v convert >/dev/null; then
    echo "Penroute: Xvfb, xwd and convert are needed for the screenshots; run it by hand with"
    echo "  wine $bin/Penroute.exe"
    exit 0
fi
shots="$BUILD_DIR/penroute-demo"
rm -rf "$shots"; mkdir -p "$shots/run"
cp "$bin"/Penroute.exe "$bin"/penroute_poke.exe "$bin"/*.dll "$shots/run/"
export WINEPREFIX="$shots/wine"
cp -a "$BUILD_DIR/wine" "$WINEPREFIX"
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
cleanup() { wineserver -k >/dev/null 2>&1 || true; kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
sleep 1
# The normal driver, and a virtual desktop (it draws the window frames) for every process.
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11 /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 800x600 /f >/dev/null 2>&1
wineserver -k >/dev/null 2>&1 || true
cd "$shots/run"
shot() { sleep 1.5; xwd -root -display "$display" | convert xwd:- -crop 460x420+80+80 +repage "$OUT_DIR/penroute-$1.png"; echo "  $OUT_DIR/penroute-$1.png"; }
poke() { wine penroute_poke.exe "$@" >/dev/null 2>&1; }
wine Penroute.exe >/dev/null 2>&1 &
poke wait
echo "Screenshots:"
shot window
poke command 32773; shot paused
poke command 32773
poke command 59393; shot no-status-bar
poke command 59393
poke command 32772; shot settings
poke close-dialog || true
poke command 57664; shot about
poke close-dialog || true
poke command 57665
sleep 1
