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
rm -f "$WINEPREFIX"/.update-timestamp
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
cleanup() { wineserver -k >/dev/null 2>&1 || true; kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
sleep 1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11 /f >/dev/null 2>&1
cd "$shots/run"
shot() { sleep 1.5; xwd -root -display "$display" | convert xwd:- -crop 460x420+80+80 +repage "$OUT_DIR/penroute-$1.png"; echo "  $OUT_DIR/penroute-$1.png"; }
wine explorer /desktop=Penroute,800x600 Penroute.exe >/dev/null 2>&1 &
wine penroute_poke.exe wait
echo "Screenshots:"
shot window
wine penroute_poke.exe command 32773; shot paused
wine penroute_poke.exe command 32773
wine penroute_poke.exe command 59393; shot no-status-bar
wine penroute_poke.exe command 59393
wine penroute_poke.exe command 32772; shot settings
wine penroute_poke.exe close-dialog || true
wine penroute_poke.exe command 57664; shot about
wine penroute_poke.exe close-dialog || true
wine penroute_poke.exe command 57665
sleep 1
