#!/bin/bash
# Penroute: starts the spooler's window on a virtual X display with the normal graphics driver
# and takes screenshots of the main window, with the status bar hidden, the settings dialog and
# the about box (out/penroute-*.png). The build's own prefix keeps its null driver: the
# screenshots use a copy of it.
# With the private print system running (PENROUTE_PRINT_SYSTEM, see cmake/run-demo.sh) it then
# queues a sample HP-GL plot through the test hook, takes a screenshot while it is being sent,
# and draws what the plotter received into out/penroute-plot.png (hp2xx).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin="$BUILD_DIR/bin"
if ! command -v Xvfb >/dev/null || ! command -v xwd >/dev/null || ! command -v convert >/dev/null; then
    echo "Penroute: Xvfb, xwd and convert are needed for the screenshots; run it by hand with"
    echo "  wine $bin/Penroute.exe"
    exit 0
fi
shots="$BUILD_DIR/penroute-demo"
rm -rf "$shots"; mkdir -p "$shots/run"
cp "$bin"/Penroute.exe "$bin"/penroute_poke.exe "$bin"/*.dll "$shots/run/"
printing=0
if [ -n "${PENROUTE_PRINT_SYSTEM:-}" ] && [ -f "$PENROUTE_PRINT_SYSTEM/env" ]; then
  . "$PENROUTE_PRINT_SYSTEM/env"
  export PENROUTE_TEST_QUEUE=1
  printing=1
fi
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
if [ $printing = 1 ]; then
  python3 "$here/demo/sample_plot.py" "$shots/run/PLAN.PLT"
  cp "$shots/run/PLAN.PLT" "$shots/run/PLAN-B.PLT"; cp "$shots/run/PLAN.PLT" "$shots/run/PLAN-C.PLT"
  rm -f "$PENROUTE_PLOTTER_DIR"/job-*
  winrun=$(winepath -w "$shots/run")
  poke command 32773
  for name in PLAN.PLT PLAN-B.PLT PLAN-C.PLT; do poke queue "$winrun\\$name"; done
  poke pause-mid PLAN.PLT 20
  shot spooling
  poke command 32773
  poke wait-idle
  for _ in $(seq 100); do [ "$(ls "$PENROUTE_PLOTTER_DIR"/job-*.bin 2>/dev/null | wc -l)" -ge 3 ] && break; sleep 0.2; done
  first=$(ls "$PENROUTE_PLOTTER_DIR"/job-*.bin 2>/dev/null | head -1)
  if [ -n "$first" ] && cmp -s "$first" "$shots/run/PLAN.PLT"; then
    echo "  the plotter received PLAN.PLT whole: $(stat -c %s "$first") bytes, identical"
  else
    echo "  the plotter did not receive PLAN.PLT whole" >&2
  fi
  if [ -n "$first" ] && command -v hp2xx >/dev/null; then
    (cd "$shots" && hp2xx -q -m png -d 100 -f "$OUT_DIR/penroute-plot.png" "$first" </dev/null >/dev/null 2>&1) &&
      echo "  $OUT_DIR/penroute-plot.png (the received plot, drawn by hp2xx)"
  fi
fi
poke command 57665
sleep 1
