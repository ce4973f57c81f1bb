#!/bin/bash
# Penroute: starts the spooler's window on a virtual X display with the normal graphics driver,
# with three plots named on its command line (queued, and the queue paused), and takes
# screenshots of the main window, with the status bar hidden, the settings dialog, the about
# box, the menus, the plotter list and a toolbar button's tooltip (out/penroute-*.png). The build's own prefix keeps its null driver: the screenshots use a
# copy of it.
# With the private print system running (PENROUTE_PRINT_SYSTEM, see cmake/run-demo.sh) it then
# continues the queue, takes a screenshot while a plot is being sent, and draws what the plotter
# received into out/penroute-plot.png (hp2xx); then another program (cp) writes a plot into the
# watched folder, which Penroute picks up once two of its 5-second scans found it the same,
# sends and deletes
# (out/penroute-watched.png while it is sent).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin="$BUILD_DIR/bin"
if ! command -v Xvfb >/dev/null || ! command -v import >/dev/null || ! command -v convert >/dev/null; then
    echo "Penroute: Xvfb, import and convert are needed for the screenshots; run it by hand with"
    echo "  wine $bin/Penroute.exe"
    exit 0
fi
shots="$BUILD_DIR/penroute-demo"
rm -rf "$shots"; mkdir -p "$shots/run"
rm -f "$OUT_DIR"/penroute-*.png  # the summary lists what is there: no screenshots of an older run
cp "$bin"/Penroute.exe "$bin"/penroute_poke.exe "$bin"/*.dll "$shots/run/"
printing=0
if [ -n "${PENROUTE_PRINT_SYSTEM:-}" ] && [ -f "$PENROUTE_PRINT_SYSTEM/env" ]; then
  . "$PENROUTE_PRINT_SYSTEM/env"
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
# ImageMagick's import reads each window with its own visual: xwd -root shows Wine's pop-ups
# (menus, tooltips, drop-down lists) as black rectangles.
shot() { sleep 1.5; import -display "$display" -window root -crop 460x420+80+80 +repage "$OUT_DIR/penroute-$1.png"; echo "  $OUT_DIR/penroute-$1.png"; }
poke() { wine penroute_poke.exe "$@" >/dev/null 2>&1; }
# The plots, a copy of each to compare with what arrives (sent files are deleted), the watched
# folder, and the profile: the print system's plotter, logging on, the folder watched with
# "Delete spooled files" on.
python3 "$here/demo/sample_plot.py" "$shots/PLAN.PLT"
mkdir -p "$shots/run/in"
for name in PLAN.PLT PLAN-B.PLT PLAN-C.PLT; do cp "$shots/PLAN.PLT" "$shots/run/$name"; done
winrun=$(winepath -w "$shots/run")
{
  printf '[Options]\r\nDisable log=1\r\nSource directory=1\r\nSource path=%s\\in\r\nDelete files=1\r\n' "$winrun"
  if [ $printing = 1 ]; then
    printf '[Default Driver]\r\nName=%s\r\nFile=wineps.drv\r\nPort=CUPS:%s\r\n' "$PENROUTE_PLOTTER_QUEUE" "$PENROUTE_PLOTTER_QUEUE"
  fi
} > "$WINEPREFIX/drive_c/windows/Penroute.INI"
rm -f "${PENROUTE_PLOTTER_DIR:-/nonexistent}"/job-*
wine Penroute.exe PLAN.PLT PLAN-B.PLT PLAN-C.PLT >/dev/null 2>&1 &
poke wait
echo "Screenshots:"
shot window    # the command line's plots, queued and paused
poke command 59393; shot no-status-bar
poke command 59393
poke command 32772; shot settings
poke close-dialog || true
poke command 57664; shot about
poke close-dialog || true
poke menu 0; shot menu-file
poke close-popups
poke menu 1; shot menu-options
poke close-popups
poke drop-down; shot plotters
poke close-popups
# The pointer rests on the Pause button: its tooltip, and its prompt in the status bar. Wine
# shows a tooltip only after real pointer moves over the window (SetCursorPos moves the X
# pointer); the pointer then leaves for the desktop's corner.
if poke hover-button 32773; then shot tooltip; else echo "  no toolbar button under the pointer: no tooltip" >&2; fi
poke hover 790 590
if [ $printing = 1 ]; then
  poke pause-mid PLAN.PLT 1
  shot spooling
  poke command 32773
  poke wait-idle
  for _ in $(seq 100); do [ "$(ls "$PENROUTE_PLOTTER_DIR"/job-*.bin 2>/dev/null | wc -l)" -ge 3 ] && break; sleep 0.2; done
  first=$(ls "$PENROUTE_PLOTTER_DIR"/job-*.bin 2>/dev/null | head -1)
  if [ -n "$first" ] && cmp -s "$first" "$shots/PLAN.PLT"; then
    echo "  the plotter received PLAN.PLT whole: $(stat -c %s "$first") bytes, identical"
  else
    echo "  the plotter did not receive PLAN.PLT whole" >&2
  fi
  if [ -n "$first" ] && command -v hp2xx >/dev/null; then
    (cd "$shots" && hp2xx -q -m png -d 100 -f "$OUT_DIR/penroute-plot.png" "$first" </dev/null >/dev/null 2>&1) &&
      echo "  $OUT_DIR/penroute-plot.png (the received plot, drawn by hp2xx)"
  fi
  # Another program puts a plot into the watched folder (written beside it, then renamed into
  # it whole); the tick after the one that first sees it queues it. The watcher that pauses the queue while it is sent is
  # started first; the plot is the sample eight times over, so that it is caught mid-job.
  for _ in 1 2 3 4 5 6 7 8; do cat "$shots/PLAN.PLT"; done > "$shots/WATCHED.PLT"
  poke pause-when WATCHED.PLT 6 20 & watcher=$!
  sleep 1
  cp "$shots/WATCHED.PLT" "$shots/run/WATCHED.tmp" && mv "$shots/run/WATCHED.tmp" "$shots/run/in/WATCHED.PLT"
  if wait $watcher; then
    shot watched
    poke command 32773
    poke wait-idle
    for _ in $(seq 100); do [ "$(ls "$PENROUTE_PLOTTER_DIR"/job-*.bin 2>/dev/null | wc -l)" -ge 4 ] && break; sleep 0.2; done
    fourth=$(ls "$PENROUTE_PLOTTER_DIR"/job-*.bin 2>/dev/null | sed -n 4p)
    if [ -n "$fourth" ] && cmp -s "$fourth" "$shots/WATCHED.PLT" && [ ! -e "$shots/run/in/WATCHED.PLT" ]; then
      echo "  the watched folder's WATCHED.PLT was picked up, sent whole and deleted"
    else
      echo "  the watched folder's WATCHED.PLT did not reach the plotter whole" >&2
    fi
  else
    echo "  the watched folder's WATCHED.PLT was not picked up within 20 seconds" >&2
  fi
fi
poke command 57665
sleep 1
if [ -f Penroute.log ]; then
  echo "Penroute.log of this run:"
  iconv -f CP1251 -t UTF-8 Penroute.log | tr -d '\r' | sed 's/^/    /'
fi
